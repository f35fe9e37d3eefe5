/*
 * Builds the period workbook for one side of the records, described by a LadoLote, and writes it
 * to an .xlsx file. montaPlanilhaPeriodo is the entry point. selecao turns the filters into a
 * WHERE clause with named values. montaGeral reads one row per record operation and collects the
 * record keys. montaDespesas reads the additional entries, and montaPagamentos revisits the
 * collected keys for their payment lines. One RegraCobranca is shared by the general and payment
 * passes, so montaGeral must run first. Amounts stay as qint64 cents until a cell needs reais.
 * escrevePlanilhaPeriodo lays the result out through Folha, which takes 1-based rows and column
 * letters.
 */
#include "reports/planilha/Relat_Plan_Regras.h"

#include "base/dados/LadoLote.h"
#include "base/funcoes/Calendario.h"
#include "base/funcoes/Chaves.h"
#include "base/funcoes/CodigosTabela.h"
#include "base/funcoes/FuncoesTexto.h"
#include "db/dataset/DataSet.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/PastaPrograma.h"
#include "platform/Progresso.h"
#include "platform/planilha/Planilha.h"
#include "records/nucleo/LinhasVivas.h"
#include "records/nucleo/Prazos.h"
#include "records/nucleo/ProcVinc_Regras.h"
#include "records/nucleo/RegraCobranca.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

QString texto(const QVariant &v)
{
    // A null value gives an empty string. Any other value gives its text with the outer whitespace
    // removed.
    return v.isNull() ? QString() : v.toString().trimmed();
}

QDate dataDe(const QVariant &v)
{
    // Accepts a date or a timestamp. A timestamp keeps only its date part, so a DATETIME column
    // and a DATE column read the same way.
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QString dataTexto(const QVariant &v)
{
    return DataTexto(dataDe(v));
}

qint64 centavos(const QVariant &v)
{
    // The value as an integer with two decimal places (cents). A value that decimalDoValor cannot
    // read counts as 0.
    return decimalDoValor(v, 2).value_or(0);
}

double reais(qint64 c)
{
    // Cents back to reais only for display or cells: 1234 becomes 12.34.
    return double(c) / 100.0;
}

bool marcado(const QVariant &v)
{
    // Both -1 and 1 count as ticked. Null, 0 and any other number do not.
    const int n = v.isNull() ? 0 : v.toInt();
    return n == -1 || n == 1;
}

QString simNao(bool sim)
{
    return sim ? QStringLiteral("Sim") : QStringLiteral("Não");
}

// A registration number as every screen and report shows it (FormataNumero); a record without
// number shows "/".
QString numeroRegistro(const QVariant &v, TipoNumero tipo)
{
    const QString n = texto(v).trimmed();
    return n.isEmpty() ? QStringLiteral("/") : FormataNumero(tipo, n);
}

QString cnpjCpf(const QVariant &pessoa, const QVariant &documento)
{
    const QString d = texto(documento);
    // Person kind "0" takes the 11-digit 3.3.3-2 mask, so "12345678901" gives "123.456.789-01".
    // Any other kind takes the 14-digit 2.3.3/4-2 mask. A shorter text still gets every separator,
    // around empty pieces.
    if (texto(pessoa) == QLatin1String("0"))
        return d.mid(0, 3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.mid(9, 2);
    return d.mid(0, 2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' +
           d.mid(12, 2);
}

QString umaLinha(const QVariant &v)
{
    return emUmaLinha(texto(v));
}

QString percentual(int posicao, int total)
{
    // The total is floored at 1, so an empty run does not divide by zero. For example, step 1 of 3
    // gives "33%".
    return QString::number(qRound(100.0 * posicao / std::max(total, 1))) + QLatin1Char('%');
}

// The period condition over one date column: the whole final day counts, so a moment of it
// (INCLUSAO and ALTERACAO are timestamps) is inside.
QString entreDatas(const QString &coluna)
{
    // depoisFinal is the day after the final date, so with a final date of the 31st, a timestamp
    // at 23:59 on the 31st is still below the 1st and counts.
    return QStringLiteral("(%1 >= :inicial AND %1 < :depoisFinal)").arg(coluna);
}

struct Selecao
{
    // The AND of every active filter, written over the record alias R, and for situation 4 over
    // the operation alias O.
    QString condicao;
    // Named values to bind; each name appears as :name in condicao.
    QList<QPair<QString, QVariant>> valores;
    bool vazia = false; // a client code that is no party's: nothing can match
};

// The columns of the date filter: the record's, then its payments' (which the EXISTS below
// reaches under the alias G).
QString colunaData(const LadoLote &lado, int item)
{
    // Items 0–2 are record columns (R) and items 3–5 are payment columns (G), in the order of the
    // profiles' itensData. Any other number falls through to G.ALTERACAO.
    switch (item) {
    case 0:
        return QStringLiteral("R.") + lado.dataRegistro;
    case 1:
        return QStringLiteral("R.INCLUSAO");
    case 2:
        return QStringLiteral("R.ALTERACAO");
    case 3:
        return QStringLiteral("G.") + lado.dataRegistroPagamento;
    case 4:
        return QStringLiteral("G.INCLUSAO");
    default:
        return QStringLiteral("G.ALTERACAO");
    }
}

Selecao selecao(const LadoLote &lado, const FiltrosPlanilha &f)
{
    Selecao s;
    QStringList partes;
    if (!f.cliente.isEmpty()) {
        bool ok = false;
        const qint64 codigo = f.cliente.toLongLong(&ok);
        // A non-numeric code still binds 0 and adds the condition, but vazia makes
        // montaPlanilhaPeriodo return before any query runs.
        s.vazia = !ok;
        partes << QStringLiteral("(R.%1 = :cliente)").arg(lado.parte.coluna);
        s.valores << qMakePair(QStringLiteral("cliente"), QVariant(codigo));
    }
    if (f.temPeriodo()) {
        s.valores << qMakePair(QStringLiteral("inicial"), QVariant(f.inicial))
                  << qMakePair(QStringLiteral("depoisFinal"), QVariant(f.final.addDays(1)));
        const QString data = entreDatas(colunaData(lado, f.filtroData));
        // For payment-date items the record is tested through its payments, whose period condition
        // is written over alias G inside the EXISTS.
        if (f.filtraPagamentos())
            // A record is listed when one of its payments is dated in the period.
            partes << QStringLiteral("EXISTS (SELECT 1 FROM %1 G WHERE G.%2 = R.%2 AND %3)")
                          .arg(lado.pagamento, lado.chave, data);
        else
            partes << data;
    }
    // The cases follow itensSituacaoPlanilha: 1 has a registration number, 2 has none, 3 is
    // rectified, and 4 has an addendum. Case 4 uses alias O, which only montaGeral's query joins.
    switch (f.situacao) {
    case 1:
        partes << QStringLiteral("(R.%1 <> '' AND R.%1 IS NOT NULL)").arg(lado.numero);
        break;
    case 2:
        partes << QStringLiteral("(R.%1 = '' OR R.%1 IS NULL)").arg(lado.numero);
        break;
    case 3:
        partes << QStringLiteral("(R.RETIFICACAO = -1 OR R.RETIFICACAO = 1)");
        break;
    case 4:
        partes << QStringLiteral("(O.ADITIVO = -1 OR O.ADITIVO = 1)");
        break;
    default:
        break;
    }
    const QString pago = lado.valorPagamentos;
    // The cases follow the profiles' itensSaldo: 1 is an open balance (or no paid value), 2 is a
    // zero or negative balance, and 3 is nothing paid. A null paid value fails case 2, because the
    // subtraction is then null.
    switch (f.saldo) {
    case 1:
        partes << QStringLiteral("(((R.VR_TOTAL - R.%1) > 0) OR R.%1 IS NULL)").arg(pago);
        break;
    case 2:
        partes << QStringLiteral("((R.VR_TOTAL - R.%1) <= 0)").arg(pago);
        break;
    case 3:
        partes << QStringLiteral("(R.%1 = 0 OR R.%1 IS NULL)").arg(pago);
        break;
    default:
        break;
    }
    // With no filters, "1 = 1" keeps the WHERE clause valid.
    s.condicao = partes.isEmpty() ? QStringLiteral("1 = 1") : partes.join(QStringLiteral(" AND "));
    return s;
}

void liga(Consulta &c, const QList<QPair<QString, QVariant>> &valores)
{
    for (const auto &[nome, valor] : valores)
        c.bind(nome, valor);
}

// The titles of the general sheet's 29 columns and the payment sheet's 16.
QStringList titulosGeral(const LadoLote &lado)
{
    const QString s = lado.sigla;
    const QString contra = lado.contraparte.titulo;
    // Exactly 29 titles, one for each cell montaGeral builds, in the same order;
    // escrevePlanilhaPeriodo addresses them as columns A to AC.
    return {QStringLiteral("Ref. ") + s,
            QStringLiteral("Ref. Cliente"),
            QStringLiteral("Nº Registro ") + s,
            QStringLiteral("Data Registro ") + s,
            QStringLiteral("Data Limite ") + s,
            QStringLiteral("Última Alteração"),
            lado.parte.titulo,
            contra,
            QStringLiteral("Endereço ") + contra,
            QStringLiteral("País ") + contra,
            QStringLiteral("NIF"),
            QStringLiteral("Operação"),
            QStringLiteral("NBS"),
            QStringLiteral("País Destino"),
            QStringLiteral("Modo de Prestação"),
            QStringLiteral("Data de Início"),
            QStringLiteral("Data de Conclusão"),
            QStringLiteral("Moeda"),
            QStringLiteral("Valor"),
            QStringLiteral("Valor Pago"),
            QStringLiteral("Saldo"),
            QStringLiteral("Enquadramentos"),
            QStringLiteral("DI / RE Vinculada (Mov. Temp. de Bens)"),
            QStringLiteral("Valor Cobrado"),
            QStringLiteral("Informações Complementares"),
            QStringLiteral("Observações Internas"),
            QStringLiteral("Retificação?"),
            QStringLiteral("Data Retificação"),
            QStringLiteral("Aditivo?")};
}

QStringList titulosPagamentos(const LadoLote &lado)
{
    const QString s = lado.sigla;
    const QString p = lado.siglaPagamento;
    const QString valor =
        lado.venda ? QStringLiteral("Valor Faturado") : QStringLiteral("Valor Pago");
    // Exactly 16 titles, matching montaPagamentos' cells and columns A to P. On the sale side, the
    // value columns read "Valor Faturado".
    return {QStringLiteral("Ref. ") + s,
            QStringLiteral("Ref. Cliente"),
            QStringLiteral("Nº Registro ") + s,
            QStringLiteral("Nº Registro ") + p,
            QStringLiteral("Data Registro ") + p,
            QStringLiteral("Data Limite ") + p,
            QStringLiteral("Última Alteração"),
            QStringLiteral("Documento"),
            QStringLiteral("Data Pagto."),
            QStringLiteral("Operação"),
            QStringLiteral("NBS"),
            valor,
            valor + QStringLiteral(" Rec. Mantido Exterior"),
            QStringLiteral("Valor Cobrado"),
            QStringLiteral("Cancelado?"),
            QStringLiteral("Data Cancelamento")};
}

// Linked declarations: DIs as yy/nnnnnnn-d joined by "; ", then REs as yy/nnnnnnnnnn, each
// after a ";" once the text holds something.
QString declaracoes(QSqlDatabase db, const LadoLote &lado, const QString &chave, int operacao)
{
    QStringList dis;
    {
        Consulta c(db,
                   QStringLiteral("SELECT NR_DI FROM %1 WHERE %2 = :chave AND ID_OPERACAO = :op "
                                  "ORDER BY NR_DI")
                       .arg(lado.operacaoDI, lado.chave));
        c.bind(QStringLiteral("chave"), chave);
        c.bind(QStringLiteral("op"), operacao);
        c.executa();
        while (c.proximo()) {
            const QString n = texto(c.valor(0));
            dis << numeroFormatado(TipoVinc::DI, n);
        }
    }
    // DIs are separated by "; ", while each RE is prefixed by ";" without a space once the text
    // holds anything. Two DIs and one RE therefore read "a; b;c".
    QString r = dis.join(QStringLiteral("; "));
    Consulta c(db,
               QStringLiteral("SELECT NR_RE FROM %1 WHERE %2 = :chave AND ID_OPERACAO = :op "
                              "ORDER BY NR_RE")
                   .arg(lado.operacaoRE, lado.chave));
    c.bind(QStringLiteral("chave"), chave);
    c.bind(QStringLiteral("op"), operacao);
    c.executa();
    while (c.proximo()) {
        const QString n = texto(c.valor(0));
        if (!r.isEmpty())
            r += ';';
        r += numeroFormatado(TipoVinc::RE, n);
    }
    return r;
}

QString enquadramentos(QSqlDatabase db, const LadoLote &lado, const QString &chave, int operacao)
{
    Consulta c(db,
               QStringLiteral("SELECT ID_ENQUADRAMENTO FROM %1 WHERE %2 = :chave AND "
                              "ID_OPERACAO = :op ORDER BY ID_ENQUADRAMENTO")
                   .arg(lado.enquadramento, lado.chave));
    c.bind(QStringLiteral("chave"), chave);
    c.bind(QStringLiteral("op"), operacao);
    c.executa();
    QStringList r;
    while (c.proximo())
        r << texto(c.valor(0));
    // Codes are in ascending order, separated by " / ". No rows gives an empty string.
    return r.join(QStringLiteral(" / "));
}

QString endereco(const QVariant &rua,
                 const QVariant &numero,
                 const QVariant &complemento,
                 const QVariant &bairro,
                 const QVariant &cidade,
                 const QVariant &uf)
{
    // Without a street the whole address is empty, even when the city or other parts are filled.
    if (texto(rua).isEmpty())
        return {};
    // No number, no ", " after the street.
    const QString n = texto(numero);
    return texto(rua) + (n.isEmpty() ? QString() : QStringLiteral(", ") + n) + ' ' +
           texto(complemento) + QStringLiteral(" - ") + texto(bairro) + QStringLiteral(" - ") +
           texto(cidade) + QStringLiteral(" / ") + texto(uf);
}

QString modoPrestacao(const QVariant &modo)
{
    const QString m = texto(modo);
    // An empty mode still gives " - ". Mode "2" gives "2 - " followed by RetTxtModoPrestacao(2).
    return m + QStringLiteral(" - ") + (m.isEmpty() ? QString() : RetTxtModoPrestacao(m.toInt()));
}

// The general sheet's rows, the record keys in the order first met.
void montaGeral(QSqlDatabase db,
                const PerfilPlanilha &perfil,
                const FiltrosPlanilha &f,
                const Selecao &s,
                RegraCobranca &regra,
                PlanilhaPeriodo &p,
                QStringList &chaves,
                bool &vazia)
{
    const LadoLote &lado = *perfil.lado;
    // Names from the side descriptor only.
    const QString sql =
        QStringLiteral(
            "SELECT R.%1, R.REFERENCIA, R.%2, R.%3, R.ALTERACAO, R.OBSERVACOES, R.OBS_INTERNA, "
            "R.RETIFICACAO, R.DATA_RETIFICACAO, R.ERRO_LOTE, R.%4, "
            "C.NOME, C.PESSOA, C.CNPJ_CPF, C.VALOR_PROCESSO, C.VALOR_PERIODO, "
            "X.NOME, X.ENDERECO, X.NUMERO, X.COMPLEMENTO, X.BAIRRO, X.CIDADE, X.UF, X.NIF, "
            "X.ID_PAIS, P.DESCRICAO, R.ID_MOEDA, M.DESCRICAO, "
            "O.ID_OPERACAO, O.ID_NBS, O.ID_PAIS, D.DESCRICAO, O.MODO_PRESTACAO, O.DATA_INICIO, "
            "O.DATA_CONCLUSAO, O.VALOR, O.ADITIVO "
            "FROM %6 R INNER JOIN %7 O ON O.%1 = R.%1 "
            "LEFT JOIN ADQ_VEND C ON C.ID_ADQ_VEND = R.%4 "
            "LEFT JOIN ADQ_VEND X ON X.ID_ADQ_VEND = R.%5 "
            "LEFT JOIN PAIS P ON %9 "
            "LEFT JOIN MOEDA M ON %10 "
            "LEFT JOIN PAIS D ON %11 "
            "WHERE %8 ORDER BY R.%4, R.%1, O.ID_OPERACAO")
            .arg(
                lado.chave,
                lado.numero,
                lado.dataRegistro,
                lado.parte.coluna,
                lado.contraparte.coluna,
                lado.registro,
                lado.operacao,
                s.condicao,
                // A record, party or operation kept unpadded ("23") still finds its name.
                sqlMesmoCodigo(QStringLiteral("ID_PAIS"), QStringLiteral("P"), QStringLiteral("X")),
                sqlMesmoCodigo(
                    QStringLiteral("ID_MOEDA"), QStringLiteral("M"), QStringLiteral("R")),
                sqlMesmoCodigo(
                    QStringLiteral("ID_PAIS"), QStringLiteral("D"), QStringLiteral("O")));
    // The 37 columns by position: 0–10 record (0 key, 2 number, 3 registration, 9 batch error, 10
    // party id), 11–15 party C, 16–25 counterparty X and its country, 26–27 currency, and 28–36
    // operation (28 id, 33 start, 35 value, 36 addendum).
    struct Lida
    {
        QVariantList v;
    };
    QList<Lida> linhas;
    {
        // The INNER JOIN yields one row per operation, so a record with three operations gives
        // three rows. All rows are read before the per-row queries below run.
        Consulta c(db, sql);
        liga(c, s.valores);
        c.executa();
        while (c.proximo()) {
            Lida l;
            for (int i = 0; i < 37; ++i)
                l.v << c.valor(i);
            linhas << l;
        }
    }
    vazia = linhas.isEmpty();
    if (vazia)
        return;

    const QVariantList &primeira = linhas.first().v;
    const QString rotulo = lado.parte.titulo + QStringLiteral(": ");
    // The client line, process value and period value come from the first row. With a client
    // filter, every row belongs to that party; without one, the line reads "DIVERSOS".
    p.linhaCliente = f.cliente.isEmpty() ? rotulo + QStringLiteral("DIVERSOS")
                                         : rotulo + cnpjCpf(primeira[12], primeira[13]) +
                                               QStringLiteral(" - ") + texto(primeira[11]);
    p.valorProcesso = centavos(primeira[14]);
    p.valorPeriodo = centavos(primeira[15]);

    const QString sigla = lado.sigla;
    const int total = int(linhas.size());
    EtapaProgresso etapa(total, QStringLiteral("Gerando Relatório (%1), aguarde...").arg(sigla));
    for (int i = 0; i < total; ++i) {
        etapa.avanca(i + 1,
                     QStringLiteral("Gerando Relatório (%1) - ").arg(sigla) +
                         percentual(i + 1, total));
        const QVariantList &v = linhas[i].v;
        const QString chave = texto(v[0]);
        // Each record key is kept once, at its first operation, and montaPagamentos walks them in
        // that order.
        if (!chaves.contains(chave))
            chaves << chave;
        const int operacao = v[28].toInt();
        const qint64 valor = centavos(v[35]);
        // The paid value is read per operation, and the balance cell is value minus paid, still in
        // cents.
        const qint64 pago = valorPagoOperacao(db, lado, chave, operacao);
        const Prazo limite = prazoOperacao(dataDe(v[33]));

        LinhaCobranca cobranca;
        cobranca.tipo = TipoLinhaCobranca::Registro;
        cobranca.registro = sigla + '|' + chave;
        cobranca.cliente = texto(v[10]);
        // The charge for this row goes both into column X and into totalCobrado, which becomes the
        // cached value of the sheet's total formula.
        const qint64 cobrado = regra.cobra(cobranca);
        p.totalCobrado += cobrado;

        p.geral << QList<CelulaPlanilha>{
            chave,
            texto(v[1]),
            numeroRegistro(v[2], TipoNumero::Processo),
            dataTexto(v[3]),
            limite ? DataTexto(*limite) : QString(),
            dataTexto(v[4]),
            texto(v[11]),
            texto(v[16]),
            endereco(v[17], v[18], v[19], v[20], v[21], v[22]),
            texto(v[24]) + QStringLiteral(" - ") + texto(v[25]),
            texto(v[23]),
            texto(v[28]),
            texto(v[29]),
            texto(v[30]) + QStringLiteral(" - ") + texto(v[31]),
            modoPrestacao(v[32]),
            dataTexto(v[33]),
            dataTexto(v[34]),
            texto(v[26]) + QStringLiteral(" - ") + texto(v[27]),
            reais(valor),
            reais(pago),
            reais(valor - pago),
            enquadramentos(db, lado, chave, operacao),
            declaracoes(db, lado, chave, operacao),
            reais(cobrado),
            umaLinha(v[5]),
            umaLinha(v[6]),
            simNao(marcado(v[7])),
            dataTexto(v[8]),
            simNao(marcado(v[36])),
        };
        // Only a record with no registration number and a recorded batch error gets an observation
        // line.
        if (texto(v[2]).isEmpty() && !texto(v[9]).isEmpty())
            p.observacoes << QStringLiteral("Ref: ") + chave + QStringLiteral(" - ") + texto(v[9]);
    }
}

// The additional entries of the client and/or dated in the period, invoiced or not.
void montaDespesas(QSqlDatabase db, const FiltrosPlanilha &f, PlanilhaPeriodo &p)
{
    QStringList partes;
    QList<QPair<QString, QVariant>> valores;
    if (!f.cliente.isEmpty()) {
        partes << QStringLiteral("L.ID_ADQ_VEND = :cliente");
        // A non-numeric code never reaches this point, because montaPlanilhaPeriodo stops first,
        // so an unchecked conversion is enough here.
        valores << qMakePair(QStringLiteral("cliente"), QVariant(f.cliente.toLongLong()));
    }
    if (f.temPeriodo()) {
        // Entries are always filtered by their own date L.DATA, whatever date item the form has
        // chosen.
        partes << entreDatas(QStringLiteral("L.DATA"));
        valores << qMakePair(QStringLiteral("inicial"), QVariant(f.inicial))
                << qMakePair(QStringLiteral("depoisFinal"), QVariant(f.final.addDays(1)));
    }
    Consulta c(db,
               QStringLiteral("SELECT D.DESCRICAO, L.DESCRICAO, L.DATA, L.VALOR, L.FATURADO "
                              "FROM LANCAMENTO L LEFT JOIN DESPESA D ON D.ID_DESPESA = "
                              "L.ID_DESPESA WHERE %1 ORDER BY L.ID_LCTO")
                   .arg(partes.isEmpty() ? QStringLiteral("1 = 1")
                                         : partes.join(QStringLiteral(" AND "))));
    liga(c, valores);
    c.executa();
    while (c.proximo()) {
        DespesaPlanilha d;
        d.despesa = texto(c.valor(0));
        d.descricao = texto(c.valor(1));
        d.data = dataTexto(c.valor(2));
        d.valor = centavos(c.valor(3));
        // Only -1 counts as invoiced here. Unlike marcado, 1 does not.
        d.faturado = !c.valor(4).isNull() && c.valor(4).toInt() == -1;
        p.despesas << d;
    }
}

// The payment (invoicing) sheet: the payments of the listed records, line by line.
void montaPagamentos(QSqlDatabase db,
                     const PerfilPlanilha &perfil,
                     const FiltrosPlanilha &f,
                     const QStringList &chaves,
                     RegraCobranca &regra,
                     PlanilhaPeriodo &p)
{
    const LadoLote &lado = *perfil.lado;
    const QString sigla = lado.siglaPagamento;
    const int total = int(chaves.size());
    EtapaProgresso etapa(total, QStringLiteral("Gerando Relatório (%1), aguarde...").arg(sigla));
    for (int i = 0; i < total; ++i) {
        etapa.avanca(i + 1,
                     QStringLiteral("Gerando Relatório (%1) - ").arg(sigla) +
                         percentual(i + 1, total));
        const QString &chave = chaves[i];
        QVariantList registro;
        {
            Consulta r(db,
                       QStringLiteral("SELECT REFERENCIA, %1, %2, %3 FROM %4 WHERE %5 = :chave")
                           .arg(lado.numero,
                                lado.dataRegistro,
                                lado.parte.coluna,
                                lado.registro,
                                lado.chave));
            r.bind(QStringLiteral("chave"), chave);
            r.executa();
            // A key whose record no longer reads is skipped, leaving no payment rows for it.
            if (!r.proximo())
                continue;
            for (int k = 0; k < 4; ++k)
                registro << r.valor(k);
        }
        // Maps each operation id to its NBS and start date. The payment lines below look both up
        // by operation, and an unknown id gives an empty NBS and an invalid date.
        QHash<int, QPair<QString, QDate>> operacoes; // NBS and start of each operation
        {
            Consulta o(db,
                       QStringLiteral("SELECT ID_OPERACAO, ID_NBS, DATA_INICIO FROM %1 WHERE "
                                      "%2 = :chave")
                           .arg(lado.operacao, lado.chave));
            o.bind(QStringLiteral("chave"), chave);
            o.executa();
            while (o.proximo())
                operacoes.insert(o.valor(0).toInt(),
                                 qMakePair(texto(o.valor(1)), dataDe(o.valor(2))));
        }
        QString sqlPag =
            QStringLiteral("SELECT G.%1, G.%2, G.%3, G.ALTERACAO, G.DOCUMENTO, G.%4, G.CANCELADO, "
                           "G.DATA_CANCELAMENTO, G.ERRO_LOTE FROM %5 G WHERE G.%6 = :chave")
                .arg(lado.chavePagamento,
                     lado.numeroPagamento,
                     lado.dataRegistroPagamento,
                     lado.dataPagamento,
                     lado.pagamento,
                     lado.chave);
        // Only when the period applies to payment dates are the listed payments cut to the period,
        // matching the EXISTS in selecao. Otherwise every payment of a listed record appears.
        if (f.filtraPagamentos())
            sqlPag += QStringLiteral(" AND ") + entreDatas(colunaData(lado, f.filtroData));
        sqlPag += QStringLiteral(" ORDER BY G.") + lado.chavePagamento;
        QList<QVariantList> pagamentos;
        {
            Consulta g(db, sqlPag);
            g.bind(QStringLiteral("chave"), chave);
            if (f.filtraPagamentos()) {
                g.bind(QStringLiteral("inicial"), f.inicial);
                g.bind(QStringLiteral("depoisFinal"), f.final.addDays(1));
            }
            g.executa();
            while (g.proximo()) {
                QVariantList l;
                for (int k = 0; k < 9; ++k)
                    l << g.valor(k);
                pagamentos << l;
            }
        }
        for (const QVariantList &pg : std::as_const(pagamentos)) {
            const QString idPag = texto(pg[0]);
            Consulta d(db,
                       QStringLiteral("SELECT ID_OPERACAO, %1, %2 FROM %3 WHERE %4 = :chave AND "
                                      "%5 = :pag ORDER BY ID_OPERACAO, %6")
                           .arg(lado.valorLinhaPagamento,
                                lado.valorLinhaExterior,
                                lado.dadosPagamento,
                                lado.chave,
                                lado.chavePagamento,
                                lado.chaveLinhaPagamento));
            d.bind(QStringLiteral("chave"), chave);
            d.bind(QStringLiteral("pag"), idPag);
            d.executa();
            QList<QVariantList> linhas;
            while (d.proximo())
                linhas << QVariantList{d.valor(0), d.valor(1), d.valor(2)};
            // The system's payment deadline: the operation of the payment's first line decides
            // whether the payment date or the record's registration is the base.
            const QDate inicio =
                linhas.isEmpty() ? QDate() : operacoes.value(linhas.first()[0].toInt()).second;
            const Prazo limite = prazoPagamento(dataDe(pg[5]), inicio, dataDe(registro[2]));
            for (const QVariantList &l : std::as_const(linhas)) {
                LinhaCobranca cobranca;
                cobranca.tipo = TipoLinhaCobranca::Pagamento;
                cobranca.registro = sigla + '|' + chave + '|' + idPag;
                cobranca.cliente = texto(registro[3]);
                const qint64 cobrado = regra.cobra(cobranca);
                p.totalCobradoPagamentos += cobrado;
                const QString nbs = operacoes.value(l[0].toInt()).first;
                // A non-empty code of digits only becomes a number cell. "0123" becomes 123, while
                // "1.23" or an empty code stays text.
                bool numerico = !nbs.isEmpty();
                for (const QChar ch : nbs)
                    numerico = numerico && ch.isDigit();
                // Every line of a payment repeats the payment's columns, so one payment with two
                // lines gives two rows and two charges.
                p.pagamentos << QList<CelulaPlanilha>{
                    chave,
                    texto(registro[0]),
                    numeroRegistro(registro[1], TipoNumero::Processo),
                    numeroRegistro(pg[1], TipoNumero::Pagamento),
                    dataTexto(pg[2]),
                    limite ? DataTexto(*limite) : QString(),
                    dataTexto(pg[3]),
                    texto(pg[4]),
                    dataTexto(pg[5]),
                    texto(l[0]),
                    // The code goes in as typed, so a code of digits is a number there.
                    numerico ? CelulaPlanilha(nbs.toDouble()) : CelulaPlanilha(nbs),
                    reais(centavos(l[1])),
                    reais(centavos(l[2])),
                    reais(cobrado),
                    simNao(marcado(pg[6])),
                    dataTexto(pg[7]),
                };
                // The same rule as the general sheet: an unregistered payment with a batch error
                // gets one observation per line.
                if (texto(pg[1]).isEmpty() && !texto(pg[8]).isEmpty())
                    p.observacoesPagamentos << QStringLiteral("Ref: ") + chave +
                                                   QStringLiteral(" - ") + idPag +
                                                   QStringLiteral(" - ") + texto(pg[8]);
            }
        }
    }
}

} // namespace

QString emUmaLinha(const QString &nota)
{
    // CRLF is matched first, as a single break. Each break becomes one space and the ends are
    // trimmed, so "a\r\nb\n" gives "a b".
    static const QRegularExpression quebra(
        QStringLiteral(R"(\r\n|[\n\r\x{0B}\x{0C}\x{85}\x{2028}\x{2029}])"));
    return QString(nota).replace(quebra, QStringLiteral(" ")).trimmed();
}

const PerfilPlanilha &perfilPlanilhaRAS()
{
    // A function-local static is built once. Its address stays valid for the program's life, which
    // the form's reference to it relies on.
    static const PerfilPlanilha p{
        &ladoRAS(),
        QStringLiteral("uRelat_RAS_Plan"),
        QStringLiteral(" Relatório - Dados do RAS (Planilha)"),
        {QStringLiteral("Registro do RAS"),
         QStringLiteral("Cadastro do RAS"),
         QStringLiteral("Alteração do RAS"),
         QStringLiteral("Registro do RP"),
         QStringLiteral("Cadastro do RP"),
         QStringLiteral("Alteração do RP")},
        {QString(),
         QStringLiteral("Saldo em aberto"),
         QStringLiteral("Saldo zerado"),
         QStringLiteral("Sem Pagamentos")},
    };
    return p;
}

const PerfilPlanilha &perfilPlanilhaRVS()
{
    static const PerfilPlanilha p{
        &ladoRVS(),
        QStringLiteral("uRelat_RVS_Plan"),
        QStringLiteral(" Relatório - Dados do RVS (Planilha)"),
        {QStringLiteral("Registro do RVS"),
         QStringLiteral("Cadastro do RVS"),
         QStringLiteral("Alteração do RVS"),
         QStringLiteral("Registro do RF"),
         QStringLiteral("Cadastro do RF"),
         QStringLiteral("Alteração do RF")},
        {QString(),
         QStringLiteral("Saldo em aberto"),
         QStringLiteral("Saldo zerado"),
         QStringLiteral("Sem Faturamentos")},
    };
    return p;
}

QStringList itensSituacaoPlanilha()
{
    // Index 0 is empty and means any situation. Indices 1–4 are the cases of selecao's switch.
    return {QString(),
            QStringLiteral("Registrados"),
            QStringLiteral("Não Registrados"),
            QStringLiteral("Retificados"),
            QStringLiteral("Aditivos")};
}

ValidacaoFiltro validaFiltrosPlanilha(const FiltrosPlanilha &f)
{
    return validaFiltros(
        FiltrosRelatorio{f.cliente, {}, f.inicial, f.final}, false, CampoFiltroRelatorio::Parte);
}

QString nomeArquivoPlanilha(const PerfilPlanilha &perfil, const FiltrosPlanilha &f)
{
    // The file name is built from the side's acronym, the client code without punctuation and the
    // digits of the period, with ".xlsx" appended.
    return nomeArquivoDePecas({perfil.lado->sigla,
                               semPontuacaoArquivo(f.cliente),
                               digitosPeriodo(f.inicial, f.final)}) +
           QStringLiteral(".xlsx");
}

qint64 valorPagoOperacao(QSqlDatabase db, const LadoLote &lado, const QString &chave, int operacao)
{
    // A line whose payment is missing reads a null CANCELADO and counts, as in the totals.
    Consulta c(db,
               QStringLiteral("SELECT D.%1 FROM %2 D LEFT JOIN %3 P ON P.%4 = D.%4 AND P.%5 = D.%5 "
                              "WHERE D.%4 = :chave AND D.ID_OPERACAO = :op AND %6")
                   .arg(lado.valorLinhaPagamento,
                        lado.dadosPagamento,
                        lado.pagamento,
                        lado.chave,
                        lado.chavePagamento,
                        sqlPagamentoVivo(QStringLiteral("P"))));
    // The key is trimmed before binding, so a padded key from a caller still matches.
    c.bind(QStringLiteral("chave"), chave.trimmed());
    c.bind(QStringLiteral("op"), operacao);
    c.executa();
    // The sum is in cents; no matching lines gives 0.
    qint64 soma = 0;
    while (c.proximo())
        soma += centavos(c.valor(0));
    return soma;
}

double CalcVrPago(QSqlDatabase db, const PerfilPlanilha &perfil, const QString &chave, int operacao)
{
    qint64 valor = 0;
    // A failure is shown by executaComAviso, and valor stays 0, so 0.0 is returned.
    executaComAviso(QStringLiteral("CALCULAR O VALOR PAGO DO ") + perfil.lado->sigla,
                    perfil.unidade,
                    [&] { valor = valorPagoOperacao(db, *perfil.lado, chave, operacao); });
    return reais(valor);
}

std::optional<PlanilhaPeriodo>
montaPlanilhaPeriodo(QSqlDatabase db, const PerfilPlanilha &perfil, const FiltrosPlanilha &f)
{
    const LadoLote &lado = *perfil.lado;
    const Selecao s = selecao(lado, f);
    // A non-numeric client code cannot match, so it gives the same empty result as a query with no
    // rows, without touching the database.
    if (s.vazia)
        return std::nullopt;
    PlanilhaPeriodo p;
    p.titulo = f.temPeriodo() ? lado.sigla + QStringLiteral(" - ") + DataTexto(f.inicial) +
                                    QStringLiteral(" a ") + DataTexto(f.final)
                              : lado.sigla + QStringLiteral(" - GERAL");
    const QStringList situacoes = itensSituacaoPlanilha();
    // Index 0 (no filter) or an index out of range leaves the label empty, and
    // escrevePlanilhaPeriodo then writes nothing for it.
    if (f.situacao > 0 && f.situacao < situacoes.size())
        p.situacao = QStringLiteral("Situação: ") + situacoes[f.situacao].trimmed();
    if (f.saldo > 0 && f.saldo < perfil.itensSaldo.size())
        p.saldo = QStringLiteral("Saldo: ") + perfil.itensSaldo[f.saldo].trimmed();
    p.comCliente = !f.cliente.isEmpty();

    // One rule for both sheets: a client's period fee is charged once across them, and each
    // record or payment on its first row only, as the invoice value charges them.
    RegraCobranca regra(taxasDoBanco(db));
    QStringList chaves;
    bool vazia = true;
    // montaGeral fills chaves and advances the shared rule, both of which montaPagamentos needs,
    // so the order of these calls matters.
    montaGeral(db, perfil, f, s, regra, p, chaves, vazia);
    // When no record matches, the expenses are not read and the caller gets no workbook.
    if (vazia)
        return std::nullopt;
    montaDespesas(db, f, p);
    montaPagamentos(db, perfil, f, chaves, regra, p);
    return p;
}

namespace {

// Writes one sheet's rows through 1-based row numbers and column letters, as the layout is
// told.
class Folha
{
public:
    explicit Folha(EscritorPlanilha &e)
        : m_e(e)
    {
    }
    // For example, faixa(5, "A", "E") covers A5:E5.
    static IntervaloPlanilha faixa(int linha, const char *de, const char *ate)
    {
        return IntervaloPlanilha(QLatin1String(de) + QString::number(linha),
                                 QLatin1String(ate) + QString::number(linha));
    }
    // Column letters to the writer's 0-based number: "A" gives 0 and "AC" gives 28, the last of
    // the 29 general columns.
    static int coluna(const char *letras)
    {
        int l = 0, c = 0;
        enderecoCelula(QLatin1String(letras) + QLatin1Char('1'), l, c);
        return c;
    }
    // Sheet row 1 is the writer's row 0, and columns pass through unchanged.
    void texto(int linha, int col, const QString &t) { m_e.texto(linha - 1, col, t); }
    void valor(int linha, int col, const CelulaPlanilha &v)
    {
        // Double cells are written as numbers, and every other cell as its text.
        if (v.typeId() == QMetaType::Double)
            m_e.numero(linha - 1, col, v.toDouble());
        else
            m_e.texto(linha - 1, col, v.toString());
    }
    void dinheiro(int linha, const char *col)
    {
        m_e.formatoNumero(faixa(linha, col, col), FormatoMoedaPlanilha);
    }
    void alinha(int linha, const char *col, AlinhamentoPlanilha a)
    {
        m_e.alinhamento(faixa(linha, col, col), a);
    }
    // The header and data rows: every edge and inner line of the range.
    void grade(int linha, const char *de, const char *ate) { m_e.grade(faixa(linha, de, ate)); }
    // Bolds and grids the label-to-value span and puts a right-aligned "Total: " in the label
    // column. In the value column it writes a SUM over the 1-based rows, such as "=SUM(X8:X10)",
    // with c in reais as the cached result.
    void total(int linha, int primeira, int ultima, const char *rotulo, const char *valor, qint64 c)
    {
        m_e.negrito(faixa(linha, rotulo, valor));
        m_e.grade(faixa(linha, rotulo, valor));
        alinha(linha, rotulo, AlinhamentoPlanilha::Direita);
        texto(linha, coluna(rotulo), QStringLiteral("Total: "));
        const QString col = QLatin1String(valor);
        m_e.formula(linha - 1,
                    coluna(valor),
                    QStringLiteral("=SUM(%1%2:%1%3)").arg(col).arg(primeira).arg(ultima),
                    reais(c),
                    FormatoMoedaPlanilha);
    }
    // The client block of rows 3 to 5; returns the header row.
    int cliente(const PlanilhaPeriodo &p, const char *fimMescla)
    {
        // Without a client, only row 3 is written and the header goes at row 5. With one, rows 4
        // and 5 hold the two values in column B (writer rows 3 and 4), and the header moves to row
        // 7.
        m_e.mescla(faixa(3, "A", fimMescla));
        texto(3, 0, p.linhaCliente);
        if (!p.comCliente)
            return 5;
        texto(4, 0, QStringLiteral("Valor por Processo:"));
        m_e.numero(3, 1, reais(p.valorProcesso), FormatoMoedaPlanilha);
        texto(5, 0, QStringLiteral("Valor por Período:"));
        m_e.numero(4, 1, reais(p.valorPeriodo), FormatoMoedaPlanilha);
        return 7;
    }
    // The observation block two rows below the last one written; its rows merged A:E.
    void observacoes(int ultima, const QStringList &mensagens)
    {
        // The title sits one blank row below the last written row. The grid spans the title row
        // through the last message, columns A–E, and an empty list grids the title alone.
        const int titulo = ultima + 2;
        m_e.mescla(faixa(titulo, "A", "E"));
        m_e.negrito(faixa(titulo, "A", "E"));
        texto(titulo, 0, QStringLiteral("Observações / Inconsistências"));
        int linha = titulo;
        for (const QString &m : mensagens) {
            ++linha;
            m_e.mescla(faixa(linha, "A", "E"));
            texto(linha, 0, m);
        }
        m_e.grade(IntervaloPlanilha(titulo - 1, 0, linha - 1, 4));
    }

private:
    EscritorPlanilha &m_e;
};

} // namespace

void escrevePlanilhaPeriodo(EscritorPlanilha &e,
                            const PerfilPlanilha &perfil,
                            const PlanilhaPeriodo &p)
{
    const LadoLote &lado = *perfil.lado;
    Folha f(e);

    // --- general sheet
    e.novaAba(lado.sigla);
    f.texto(1, 0, p.titulo);
    e.negrito(Folha::faixa(1, "A", "A"));
    e.mescla(Folha::faixa(1, "A", "C"));
    // A3:H6 covers the client block and the situation and balance labels written to G3 and H3.
    e.negrito(IntervaloPlanilha(QStringLiteral("A3"), QStringLiteral("H6")));
    int cabecalho = f.cliente(p, "E");
    if (!p.situacao.isEmpty())
        f.texto(3, Folha::coluna("G"), p.situacao);
    if (!p.saldo.isEmpty())
        f.texto(3, Folha::coluna("H"), p.saldo);
    const QStringList titulos = titulosGeral(lado);
    for (int c = 0; c < titulos.size(); ++c)
        f.texto(cabecalho, c, titulos[c]);
    e.negrito(Folha::faixa(cabecalho, "A", "AC"));
    f.grade(cabecalho, "A", "AC");
    int linha = cabecalho;
    for (const auto &celulas : p.geral) {
        ++linha;
        for (int c = 0; c < celulas.size(); ++c)
            f.valor(linha, c, celulas[c]);
        // Row 6 may fall in the bold client block.
        e.negrito(Folha::faixa(linha, "A", "AC"), false);
        f.grade(linha, "A", "AC");
        f.alinha(linha, "B", AlinhamentoPlanilha::Esquerda);
        // Columns D, P, Q and R hold registration, start, conclusion and currency; AA, AB and AC
        // hold rectified, its date and addendum. These are right-aligned.
        for (const char *c : {"D", "P", "Q", "R", "AA", "AB", "AC"})
            f.alinha(linha, c, AlinhamentoPlanilha::Direita);
        // S, T, U and X are value, paid, balance and charged.
        for (const char *c : {"S", "T", "U", "X"})
            f.dinheiro(linha, c);
    }
    // The total sits directly under the last data row and sums column X, the charged value, from
    // the first data row down.
    if (!p.geral.isEmpty()) {
        ++linha;
        f.total(linha, cabecalho + 1, linha - 1, "W", "X", p.totalCobrado);
    }
    // The expense block starts two rows below the last row: the title, then the header, then one
    // row per entry and a total.
    if (!p.despesas.isEmpty()) {
        const int titulo = linha + 2;
        f.texto(titulo, 0, QStringLiteral("Despesas no Período"));
        e.negrito(Folha::faixa(titulo, "A", "A"));
        linha = titulo + 1;
        const QStringList cab{QStringLiteral("Despesa"),
                              QStringLiteral("Descrição do Lançamento"),
                              QStringLiteral("Data Lançamento"),
                              QStringLiteral("Valor"),
                              QStringLiteral("Faturado?")};
        for (int c = 0; c < cab.size(); ++c)
            f.texto(linha, c, cab[c]);
        e.negrito(Folha::faixa(linha, "A", "E"));
        f.grade(linha, "A", "E");
        qint64 soma = 0;
        for (const DespesaPlanilha &d : p.despesas) {
            ++linha;
            f.texto(linha, 0, d.despesa);
            f.texto(linha, 1, d.descricao);
            f.texto(linha, 2, d.data);
            e.numero(linha - 1, 3, reais(d.valor), FormatoMoedaPlanilha);
            f.texto(linha, 4, simNao(d.faturado));
            f.grade(linha, "A", "E");
            f.alinha(linha, "C", AlinhamentoPlanilha::Direita);
            soma += d.valor;
        }
        ++linha;
        // The sum starts at the title row: the title and header hold no number in D.
        f.total(linha, titulo, linha - 1, "C", "D", soma);
    }
    // The observations go under whatever came last, either the charged total or the expense total.
    f.observacoes(linha, p.observacoes);
    // Column widths are fitted only after every cell of the sheet is written.
    e.ajustaColunas();

    // --- payment (invoicing) sheet
    e.novaAba(lado.siglaPagamento);
    f.texto(1, 0, lado.siglaPagamento);
    e.negrito(Folha::faixa(1, "A", "A"));
    e.mescla(Folha::faixa(1, "A", "B"));
    // Only column A is bold here, so the client values in column B stay plain.
    e.negrito(IntervaloPlanilha(QStringLiteral("A3"), QStringLiteral("A6")));
    cabecalho = f.cliente(p, "D");
    const QStringList titulosPag = titulosPagamentos(lado);
    for (int c = 0; c < titulosPag.size(); ++c)
        f.texto(cabecalho, c, titulosPag[c]);
    e.negrito(Folha::faixa(cabecalho, "A", "P"));
    f.grade(cabecalho, "A", "P");
    linha = cabecalho;
    for (const auto &celulas : p.pagamentos) {
        ++linha;
        for (int c = 0; c < celulas.size(); ++c)
            f.valor(linha, c, celulas[c]);
        e.negrito(Folha::faixa(linha, "A", "P"), false);
        f.grade(linha, "A", "P");
        f.alinha(linha, "B", AlinhamentoPlanilha::Esquerda);
        for (const char *c : {"J", "K"})
            f.alinha(linha, c, AlinhamentoPlanilha::Direita);
        // L, M and N are the two payment values and the charged value; the total sums N, with its
        // label in M.
        for (const char *c : {"L", "M", "N"})
            f.dinheiro(linha, c);
    }
    if (!p.pagamentos.isEmpty()) {
        ++linha;
        f.total(linha, cabecalho + 1, linha - 1, "M", "N", p.totalCobradoPagamentos);
    }
    f.observacoes(linha, p.observacoesPagamentos);
    e.ajustaColunas();
    // The general sheet is the one shown when the file opens.
    e.abaInicial(0);
}

QString gravaPlanilhaPeriodo(const PerfilPlanilha &perfil,
                             const FiltrosPlanilha &f,
                             const PlanilhaPeriodo &planilha)
{
    // The file goes under the "Planilha" subfolder of pastaPrograma(), named by
    // nomeArquivoPlanilha.
    const QString caminho =
        QDir(pastaPrograma())
            .filePath(QStringLiteral("Planilha/") + nomeArquivoPlanilha(perfil, f));
    EscritorPlanilha escritor(caminho);
    // The whole layout is written before grava, so the file is produced in one step at the end.
    escrevePlanilhaPeriodo(escritor, perfil, planilha);
    escritor.grava();
    return caminho;
}

QString geraPlanilhaPeriodo(QSqlDatabase db, const PerfilPlanilha &perfil, const FiltrosPlanilha &f)
{
    const std::optional<PlanilhaPeriodo> p = montaPlanilhaPeriodo(db, perfil, f);
    // An empty path means nothing matched, and no file is written.
    if (!p)
        return {};
    return gravaPlanilhaPeriodo(perfil, f, *p);
}
