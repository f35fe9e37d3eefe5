/*
 * Holds the rules behind the monthly invoice settlement form for both sides: montaPerfil turns a
 * side descriptor into the form's texts and names, built once per side. carregaBaixa fills two
 * in-memory lists, records and payments, for one client and month, optionally only rows without an
 * invoice, then sorts them by the typed invoice number. aplicaBaixa first resolves every row's
 * typed number to an invoice, with the questions and the invoice dialog. Only then does it write
 * all links and recompute the touched invoices in one transaction. apagaNumerosNF unlinks every
 * listed row and deletes the first record's invoice when nothing else uses it.
 */
#include "billing/nucleo/Baixa_Regras.h"

#include "billing/nucleo/JanelaMes.h"
#include "billing/nucleo/OperacoesNF.h"
#include "billing/nucleo/ValorNF.h"
#include "db/Transacao.h"
#include "platform/Progresso.h"
#include "records/nucleo/VinculoNF.h"

#include <QSet>

#include <algorithm>

namespace {

// venda picks the RVS side, otherwise RAS; every text comes from the side's record abbreviation,
// payment abbreviation and party title. With RAS, RP and Adquirente: classe "TfrmRAS_Baixa",
// legenda " Baixa de Fatura - RAS / RP", naoEncontrado "<Adquirente não encontrado>".
PerfilBaixa montaPerfil(bool venda)
{
    PerfilBaixa p;
    p.lado = venda ? &ladoRVS() : &ladoRAS();
    const QString r = p.lado->sigla;            // RAS
    const QString g = p.lado->siglaPagamento;   // RP
    const QString parte = p.lado->parte.titulo; // Adquirente
    p.classe = QStringLiteral("Tfrm%1_Baixa").arg(r);
    p.unidade = QStringLiteral("u%1_Baixa").arg(r);
    p.legenda = QStringLiteral(" Baixa de Fatura - %1 / %2").arg(r, g);
    p.rotuloCliente = parte + QLatin1Char(':');
    p.campoCliente = QStringLiteral("edID_") + parte;
    p.dicaPesquisa = QStringLiteral("Pesquisar ") + parte;
    p.dicaNome = QStringLiteral("Nome do ") + parte;
    p.naoEncontrado = QStringLiteral("<%1 não encontrado>").arg(parte);
    p.informeCliente = QStringLiteral("Por favor informe o %1!").arg(parte);
    if (venda) {
        p.semNF = QStringLiteral("RVS / RF a Faturar");
        p.comNF = QStringLiteral("RVS / RF Faturado");
        p.perguntaAplicar = QStringLiteral("Inserir número de NF ");
        p.tituloDataPagamento = QStringLiteral("Data Fatura");
    } else {
        p.semNF = QStringLiteral("RAS / RP sem NF");
        p.comNF = QStringLiteral("RAS / RP com NF");
        p.perguntaAplicar = QStringLiteral("Inserir / Alterar número de NF ");
        p.tituloDataPagamento = QStringLiteral("Data Pagamento");
    }
    p.listaRegistros = QStringLiteral("cds") + r;
    p.listaPagamentos = QStringLiteral("cds") + g;
    p.gradeRegistros = QStringLiteral("dbg") + r;
    p.gradePagamentos = QStringLiteral("dbg") + g;
    // With RP this gives "RP's:"; progressoPagtos below gives "Filtrando RPs, aguarde...".
    p.rotuloPagamentos = g + QStringLiteral("'s:");
    p.tituloChave = QStringLiteral("Referência ") + r;
    p.tituloNumero = QStringLiteral("Nº Reg. ") + r;
    p.tituloNumeroPagto = QStringLiteral("Nº Reg. ") + g;
    p.progressoRegistros = QStringLiteral("Filtrando processos de %1, aguarde...").arg(r);
    p.progressoPagtos = QStringLiteral("Filtrando %1s, aguarde...").arg(g);
    p.passoPagto = QStringLiteral("Filtrando %1 ").arg(g);
    p.aplicaRegistros = QStringLiteral("Atualizando processos de %1, aguarde...").arg(r);
    p.aplicaPagtos = QStringLiteral("Atualizando %1, aguarde...").arg(g);
    p.passoAplicaPagto = QStringLiteral("Atualizando %1 ").arg(g);
    p.acaoErroAplicar = QStringLiteral("BAIXAR OS PROCESSOS DE %1/%2").arg(r, g);
    return p;
}

// Field-definition helpers; only the text fields set a width.
DefinicaoCampo texto(const QString &nome, int tamanho)
{
    return {nome, QMetaType::QString, tamanho, 0};
}
DefinicaoCampo inteiro(const QString &nome)
{
    return {nome, QMetaType::LongLong, 0, 0};
}
DefinicaoCampo valor(const QString &nome)
{
    return {nome, QMetaType::Double, 0, 0};
}
DefinicaoCampo data(const QString &nome)
{
    return {nome, QMetaType::QDate, 0, 0};
}

QString textoDe(const QVariant &v)
{
    // A null value becomes empty text; any other value is trimmed.
    return v.isNull() ? QString() : v.toString().trimmed();
}

QVariant nfDaLinha(const QVariant &v)
{
    // A null or non-positive key means no invoice and becomes null: 0 or -1 give null, 17 gives
    // 17.
    return v.isNull() || v.toLongLong() <= 0 ? QVariant() : QVariant(v.toLongLong());
}

// Empties the list and appends the rows in the order given.
void preenche(ClientDataSet &lista, const QList<QVariantList> &linhas)
{
    lista.criaDataSet();
    const QStringList campos = lista.nomesCampos();
    for (const QVariantList &l : linhas) {
        lista.append();
        // Values go by position, column i into the i-th field, and surplus values or fields are
        // skipped, so the row layout must follow the field list.
        for (int i = 0; i < campos.size() && i < l.size(); ++i)
            lista.setValor(campos[i], l[i]);
        lista.post();
    }
    if (!lista.isEmpty())
        lista.first();
}

void ordena(ClientDataSet &lista, const QStringList &chaves)
{
    // A pending edit is posted first so that it is part of the copy.
    lista.post();
    QList<QVariantList> linhas;
    const int colunas = int(lista.nomesCampos().size());
    for (int i = 0; i < lista.recordCount(); ++i) {
        QVariantList l;
        for (int c = 0; c < colunas; ++c)
            l << lista.valorEm(i, c);
        linhas << l;
    }
    QList<int> indices;
    for (const QString &k : chaves)
        indices << lista.indiceCampo(k);
    // The comparison uses the keys in order, as trimmed text, so "10" sorts before "9". The sort
    // is stable, so rows equal on every key keep their load order.
    std::stable_sort(
        linhas.begin(), linhas.end(), [&](const QVariantList &a, const QVariantList &b) {
            for (int i : indices) {
                const int r = textoDe(a[i]).compare(textoDe(b[i]));
                if (r != 0)
                    return r < 0;
            }
            // Equal rows compare false, which keeps the ordering strict, as std::stable_sort
            // needs.
            return false;
        });
    preenche(lista, linhas);
}

// The client's invoice of that number (the first by key), or none.
std::optional<qint64> nfDoCliente(QSqlDatabase db, const QString &numero, qint64 cliente)
{
    Consulta c(db,
               QStringLiteral("SELECT FIRST 1 ID_NF FROM NF WHERE NR_NF = :nr AND ID_CLIENTE = "
                              ":cli ORDER BY ID_NF"));
    c.bind(QStringLiteral("nr"), numero);
    c.bind(QStringLiteral("cli"), cliente);
    const QVariant v = c.escalar();
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

} // namespace

const PerfilBaixa &perfilBaixaRAS()
{
    // Built on the first call and shared afterwards; a function-local static is initialised once
    // even with concurrent callers.
    static const PerfilBaixa p = montaPerfil(false);
    return p;
}

const PerfilBaixa &perfilBaixaRVS()
{
    static const PerfilBaixa p = montaPerfil(true);
    return p;
}

QList<DefinicaoCampo> camposRegistrosBaixa(const LadoLote &l)
{
    // Field order must match the SELECT in carregaBaixa, because preenche fills by position: 13
    // fields with NF at index 9, the column leLinhasBaixa trims.
    return {texto(l.chave, 20),
            texto(QStringLiteral("REFERENCIA"), 30),
            texto(QStringLiteral("DOCUMENTO"), 30),
            texto(l.numero, 10),
            texto(QStringLiteral("MOEDA"), 3),
            valor(QStringLiteral("VR_TOTAL")),
            inteiro(QStringLiteral("RETIFICACAO")),
            inteiro(l.parte.coluna),
            inteiro(l.contraparte.coluna),
            texto(QStringLiteral("NF"), 20),
            data(QStringLiteral("INCLUSAO")),
            data(QStringLiteral("ALTERACAO")),
            inteiro(QStringLiteral("ID_NF"))};
}

QList<DefinicaoCampo> camposPagamentosBaixa(const LadoLote &l)
{
    // The same 13-field rule for payments: the value column is the sum of the payment's lines, and
    // NF is again index 9.
    return {texto(l.chave, 20),
            texto(l.numero, 10),
            texto(l.chavePagamento, 10),
            texto(l.numeroPagamento, 12),
            texto(QStringLiteral("DOCUMENTO"), 60),
            data(l.dataPagamento),
            valor(QStringLiteral("VR_TOTAL")),
            inteiro(QStringLiteral("RETIFICACAO")),
            inteiro(l.parte.coluna),
            texto(QStringLiteral("NF"), 20),
            data(QStringLiteral("INCLUSAO")),
            data(QStringLiteral("ALTERACAO")),
            inteiro(QStringLiteral("ID_NF"))};
}

void preparaListasBaixa(const LadoLote &lado, ClientDataSet &registros, ClientDataSet &pagamentos)
{
    registros.defineCampos(camposRegistrosBaixa(lado));
    registros.criaDataSet();
    pagamentos.defineCampos(camposPagamentosBaixa(lado));
    pagamentos.criaDataSet();
}

std::optional<qint64> clienteDaBaixa(const QString &texto)
{
    bool ok = false;
    // Any text that is not a whole number, empty text included, gives none; " 42 " gives 42.
    const qint64 v = texto.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

void ordenaRegistrosBaixa(const LadoLote &lado, ClientDataSet &registros)
{
    // Sorted by the typed invoice number, then by the record key.
    ordena(registros, {QStringLiteral("NF"), lado.chave});
}

void ordenaPagamentosBaixa(const LadoLote &lado, ClientDataSet &pagamentos)
{
    // Sorted by invoice number, then record number, then payment number.
    ordena(pagamentos, {QStringLiteral("NF"), lado.numero, lado.numeroPagamento});
}

namespace {

// Runs a list's statement for the client and the month's window and keeps its 13 columns, the
// invoice number cut to the list's width.
void leLinhasBaixa(Consulta &c,
                   qint64 cliente,
                   const JanelaMes &janela,
                   QList<QVariantList> &linhas)
{
    c.bind(QStringLiteral("cli"), cliente);
    c.bind(QStringLiteral("ini"), janela.inicio);
    c.bind(QStringLiteral("fim"), janela.fim);
    c.executa();
    // Each row keeps 13 columns; index 9 is N.NR_NF. It is trimmed and cut to the 20 characters of
    // the NF field, and a null becomes empty text.
    for (QVariantList &v : c.linhas(13)) {
        v[9] = textoDe(v[9]).left(20);
        linhas << std::move(v);
    }
}

} // namespace

void carregaBaixa(QSqlDatabase db,
                  const PerfilBaixa &perfil,
                  const PedidoCargaBaixa &pedido,
                  ClientDataSet &registros,
                  ClientDataSet &pagamentos)
{
    const LadoLote &l = *perfil.lado;
    preparaListasBaixa(l, registros, pagamentos);
    const JanelaMes janela = janelaDoMes(pedido.ano, pedido.mes);
    // Unless invoiced rows are asked for, only rows whose ID_NF is null or not positive are
    // listed.
    const QString semNF =
        pedido.faturados ? QString() : QStringLiteral(" AND (R.ID_NF IS NULL OR R.ID_NF <= 0)");

    // Names below come from the side descriptor only; every value is bound.
    QList<QVariantList> linhas;
    {
        // %2 is the record number, used in the select list and twice in the filter, which drops
        // rows without a number. %6 brings its own AND, and the month window is applied to the
        // record's date column.
        Consulta c(db,
                   QStringLiteral("SELECT R.%1, R.REFERENCIA, R.DOCUMENTO, R.%2, R.ID_MOEDA, "
                                  "R.VR_TOTAL, R.RETIFICACAO, R.%3, R.%4, N.NR_NF, R.INCLUSAO, "
                                  "R.ALTERACAO, R.ID_NF FROM %5 R LEFT JOIN NF N ON N.ID_NF = "
                                  "R.ID_NF WHERE R.%2 IS NOT NULL AND R.%2 <> ''%6 AND R.%3 = "
                                  ":cli AND R.%7 BETWEEN :ini AND :fim")
                       .arg(l.chave,
                            l.numero,
                            l.parte.coluna,
                            l.contraparte.coluna,
                            l.registro,
                            semNF,
                            l.dataRegistro));
        leLinhasBaixa(c, pedido.cliente, janela, linhas);
    }
    {
        // The steps only report each row already read; the list itself is not changed here.
        EtapaProgresso etapa(int(linhas.size()), perfil.progressoRegistros);
        for (int i = 0; i < linhas.size(); ++i)
            etapa.avanca(i + 1, QStringLiteral("Filtrando processo ") + textoDe(linhas[i][0]));
    }
    preenche(registros, linhas);
    ordenaRegistrosBaixa(l, registros);

    linhas.clear();
    {
        const QString semNFPagto =
            pedido.faturados ? QString() : QStringLiteral(" AND (P.ID_NF IS NULL OR P.ID_NF <= 0)");
        // A payment of another client's record, or one without lines, is not listed.
        Consulta c(db,
                   QStringLiteral(
                       "SELECT P.%1, R.%2, P.%3, P.%4, P.DOCUMENTO, P.%5, "
                       "(SELECT SUM(D.%6) FROM %7 D WHERE D.%1 = P.%1 AND D.%3 = P.%3), "
                       "P.RETIFICACAO, R.%8, N.NR_NF, P.INCLUSAO, P.ALTERACAO, P.ID_NF "
                       "FROM %9 P JOIN %10 R ON R.%1 = P.%1 LEFT JOIN NF N ON N.ID_NF = P.ID_NF "
                       "WHERE P.%4 IS NOT NULL AND P.%4 <> ''%11 AND R.%8 = :cli "
                       "AND P.%12 BETWEEN :ini AND :fim "
                       "AND EXISTS (SELECT 1 FROM %7 D WHERE D.%1 = P.%1 AND D.%3 = P.%3)")
                       .arg(l.chave,
                            l.numero,
                            l.chavePagamento,
                            l.numeroPagamento,
                            l.dataPagamento,
                            l.valorLinhaPagamento,
                            l.dadosPagamento,
                            l.parte.coluna,
                            l.pagamento,
                            l.registro,
                            semNFPagto,
                            l.dataRegistroPagamento));
        // Same 13-column layout; the client filter is on the parent record's party, and the window
        // applies to the date column given as dataRegistroPagamento.
        leLinhasBaixa(c, pedido.cliente, janela, linhas);
    }
    {
        EtapaProgresso etapa(int(linhas.size()), perfil.progressoPagtos);
        for (int i = 0; i < linhas.size(); ++i)
            etapa.avanca(i + 1, perfil.passoPagto + textoDe(linhas[i][3]));
    }
    preenche(pagamentos, linhas);
    ordenaPagamentosBaixa(l, pagamentos);
}

void numeroEmTodas(const QString &numero, ClientDataSet &registros, ClientDataSet &pagamentos)
{
    // Writes the trimmed number into NF on every row of both lists, one edit and post per row, and
    // leaves each non-empty list on its first row.
    for (ClientDataSet *lista : {&registros, &pagamentos}) {
        lista->post();
        for (int i = 0; i < lista->recordCount(); ++i) {
            lista->setLinha(i);
            lista->edit();
            lista->setValor(QStringLiteral("NF"), numero.trimmed());
            lista->post();
        }
        if (!lista->isEmpty())
            lista->first();
    }
}

QString perguntaNFNaoCadastrada(const QString &numero)
{
    return QStringLiteral("Nota Fiscal ") + numero +
           QStringLiteral(" não cadastrada, deseja incluir agora?");
}

QString perguntaApagarNumeros()
{
    return QStringLiteral("Deseja realmente excluir o número de NF destes processos?");
}

QString textoAlteradoPorOutroUsuario(const QString &linha)
{
    // For example, "RAS X - alterado por outro usuário".
    return linha + QStringLiteral(" - alterado por outro usuário");
}

namespace {

// One listed row: its link to write, and how the form names it.
struct LinhaBaixa
{
    VinculoNF vinculo;
    QString nome; // "RAS X", "RP Y"
};

QList<LinhaBaixa>
linhasDasListas(const LadoLote &l, const ClientDataSet &registros, const ClientDataSet &pagamentos)
{
    QList<LinhaBaixa> linhas;
    const int iChave = registros.indiceCampo(l.chave);
    const int iLido = registros.indiceCampo(QStringLiteral("ID_NF"));
    for (int i = 0; i < registros.recordCount(); ++i) {
        const QString chave = textoDe(registros.valorEm(i, iChave));
        linhas << LinhaBaixa{VinculoNF{chave, {}, {}, registros.valorEm(i, iLido)},
                             l.sigla + QLatin1Char(' ') + chave};
    }
    const int jChave = pagamentos.indiceCampo(l.chave);
    const int jPagto = pagamentos.indiceCampo(l.chavePagamento);
    const int jNumero = pagamentos.indiceCampo(l.numeroPagamento);
    const int jLido = pagamentos.indiceCampo(QStringLiteral("ID_NF"));
    for (int i = 0; i < pagamentos.recordCount(); ++i)
        linhas << LinhaBaixa{VinculoNF{textoDe(pagamentos.valorEm(i, jChave)),
                                       textoDe(pagamentos.valorEm(i, jPagto)),
                                       {},
                                       pagamentos.valorEm(i, jLido)},
                             l.siglaPagamento + QLatin1Char(' ') +
                                 textoDe(pagamentos.valorEm(i, jNumero))};
    return linhas;
}

void acrescenta(QList<qint64> &nfs, const QVariant &v)
{
    // Adds a valid key only once: with [5], adding 5 or 0 leaves [5], and adding 9 gives [5, 9].
    const QVariant nf = nfDaLinha(v);
    if (!nf.isNull() && !nfs.contains(nf.toLongLong()))
        nfs << nf.toLongLong();
}

} // namespace

ResultadoBaixa aplicaBaixa(QSqlDatabase db,
                           const PerfilBaixa &perfil,
                           qint64 cliente,
                           const ClientDataSet &registros,
                           const ClientDataSet &pagamentos,
                           const PerguntaBaixa &incluir,
                           const DialogoNFBaixa &dialogo)
{
    const LadoLote &l = *perfil.lado;
    ResultadoBaixa r;
    QHash<QString, qint64> resolvidas; // number -> invoice, within this run
    QSet<QString> recusadas;           // numbers the user chose not to create

    // Phase 1: every row's invoice, with the questions and the dialog, before anything is
    // written (no question waits while the transaction is open).
    auto resolve = [&](const QString &numero) -> std::optional<QVariant> {
        // An empty NF cell resolves to a null invoice, so the row is still written, without an
        // invoice.
        if (numero.isEmpty())
            return QVariant();
        // Answers are kept for the run, so each number is looked up and asked about once, and a
        // declined number is not asked about again on other rows.
        if (auto it = resolvidas.constFind(numero); it != resolvidas.constEnd())
            return QVariant(*it);
        if (recusadas.contains(numero))
            return std::nullopt;
        std::optional<qint64> nf = nfDoCliente(db, numero, cliente);
        // Only a number the client does not have leads to the question; Yes opens the dialog with
        // that number, and the dialog returns the key or none.
        if (!nf && incluir(perguntaNFNaoCadastrada(numero)))
            nf = dialogo(numero);
        // No answer, a closed dialog or a non-positive key all count as declined.
        if (!nf || *nf <= 0) {
            recusadas.insert(numero);
            return std::nullopt;
        }
        resolvidas.insert(numero, *nf);
        return QVariant(*nf);
    };

    QList<LinhaBaixa> linhas = linhasDasListas(l, registros, pagamentos);
    QList<LinhaBaixa> aGravar;
    const int iNF = registros.indiceCampo(QStringLiteral("NF"));
    const int jNF = pagamentos.indiceCampo(QStringLiteral("NF"));
    const int nRegistros = registros.recordCount();
    {
        EtapaProgresso etapa(nRegistros, perfil.aplicaRegistros);
        for (int i = 0; i < nRegistros; ++i) {
            // Rows are read by position: record i here, payment i at nRegistros + i below.
            LinhaBaixa &b = linhas[i];
            etapa.avanca(i + 1, QStringLiteral("Atualizando processo ") + b.vinculo.registro);
            if (const std::optional<QVariant> nf = resolve(textoDe(registros.valorEm(i, iNF)))) {
                b.vinculo.nf = *nf;
                aGravar << b;
            } else {
                // Rows without an invoice are listed as not settled and are not written.
                r.naoBaixados << b.nome;
            }
        }
    }
    {
        EtapaProgresso etapa(pagamentos.recordCount(), perfil.aplicaPagtos);
        for (int i = 0; i < pagamentos.recordCount(); ++i) {
            LinhaBaixa &b = linhas[nRegistros + i];
            etapa.avanca(i + 1, perfil.passoAplicaPagto + b.vinculo.registro);
            if (const std::optional<QVariant> nf = resolve(textoDe(pagamentos.valorEm(i, jNF)))) {
                b.vinculo.nf = *nf;
                aGravar << b;
            } else {
                r.naoBaixados << b.nome;
            }
        }
    }

    // Phase 2: the links and the values of the invoices they touch, all at once.
    QList<VinculoNF> vinculos;
    for (const LinhaBaixa &b : aGravar)
        vinculos << b.vinculo;
    // The transaction opens only after every question and dialog has ended.
    Transacao t(db);
    const QList<VinculoGravado> gravados = gravaVinculosNF(db, l, vinculos);
    QList<qint64> afetadas;
    for (int i = 0; i < gravados.size(); ++i) {
        // gravados[i] is read as the result for aGravar[i] and vinculos[i].
        if (gravados[i].alterado)
            r.alterados << aGravar[i].nome;
        if (!gravados[i].gravado())
            continue;
        ++r.gravados;
        // Both the previous and the new invoice are recomputed: a row moved from invoice 7 to
        // invoice 9 puts both in afetadas.
        acrescenta(afetadas, gravados[i].anterior);
        acrescenta(afetadas, vinculos[i].nf);
    }
    // Each invoice is recomputed once, in ascending key order.
    std::sort(afetadas.begin(), afetadas.end());
    for (qint64 nf : afetadas)
        CalcVrNF(db, nf);
    t.commit();
    r.recalculadas = afetadas;
    return r;
}

ResultadoApagar apagaNumerosNF(QSqlDatabase db,
                               const PerfilBaixa &perfil,
                               qint64 cliente,
                               const ClientDataSet &registros,
                               const ClientDataSet &pagamentos,
                               const PerguntaBaixa &confirma)
{
    const LadoLote &l = *perfil.lado;
    ResultadoApagar r;
    // A No returns with confirmado false and nothing written.
    if (!confirma(perguntaApagarNumeros()))
        return r;
    r.confirmado = true;
    // The invoice to delete is named by the first record row's NF; with no record rows there is
    // none, and payments alone never name one.
    const QString numero =
        registros.isEmpty()
            ? QString()
            : textoDe(registros.valorEm(0, registros.indiceCampo(QStringLiteral("NF"))));

    const QList<LinhaBaixa> linhas = linhasDasListas(l, registros, pagamentos);
    QList<VinculoNF> vinculos;
    // Every link keeps its null nf, so gravaVinculosNF is asked to leave each row without an
    // invoice.
    for (const LinhaBaixa &b : linhas)
        vinculos << b.vinculo;

    QList<qint64> antigas;
    {
        Transacao t(db);
        const QList<VinculoGravado> gravados = gravaVinculosNF(db, l, vinculos);
        for (int i = 0; i < gravados.size(); ++i) {
            if (gravados[i].alterado)
                r.alterados << linhas[i].nome;
            if (!gravados[i].gravado())
                continue;
            ++r.desvinculados;
            acrescenta(antigas, gravados[i].anterior);
        }
        std::optional<qint64> alvo;
        // Looked up after the unlinking, in the same transaction, so excluiNFSemUso sees the rows
        // already cleared.
        if (!numero.isEmpty())
            alvo = nfDoCliente(db, numero, cliente);
        if (alvo) {
            if (excluiNFSemUso(db, *alvo))
                r.numeroExcluido = numero;
            else
                r.nfAindaEmUso = true;
        }
        std::sort(antigas.begin(), antigas.end());
        for (qint64 nf : antigas) {
            // A deleted invoice is not recomputed: with antigas [3, 8] and invoice 8 deleted, only
            // 3 is recomputed. One still in use is recomputed like the rest.
            if (alvo && nf == *alvo && !r.nfAindaEmUso)
                continue;
            CalcVrNF(db, nf);
            r.recalculadas << nf;
        }
        t.commit();
    }
    // The deletion is recorded only after the commit.
    if (!r.numeroExcluido.isEmpty())
        registraExclusaoNF(r.numeroExcluido);
    return r;
}
