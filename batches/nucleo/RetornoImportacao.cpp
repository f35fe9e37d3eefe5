#include "batches/nucleo/RetornoImportacao.h"

#include "base/dados/LadoLote.h"
#include "batches/nucleo/EstadoLote.h"
#include "batches/nucleo/LinhaLote.h"
#include "batches/nucleo/LoteDigitado.h"
#include "db/PontoSalvamento.h"
#include "db/Transacao.h"
#include "db/dataset/ExecutaSql.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Progresso.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

#include <optional>

namespace {

// Widths of the columns written (db/schema); a longer number is refused rather than cut.
constexpr int LarguraNumeroAditivo = 3; // NR_ADITIVO
constexpr int LarguraArquivo = 200;     // ARQ_XML... and the batch-name columns
constexpr int LarguraErroLote = 2000;   // ERRO_LOTE

// Where one batch variant's return entries go: the kind of row and the batch's movement give
// every column (the row descriptors of LadoLote).
struct Variante
{
    const LadoLote *lado = nullptr;
    AlvoEstado alvo = AlvoEstado::Registro;
    Movimento movimento = Movimento::Registro;
    // Batch-number stamps, for a batch without ZIP name: the movement's, and for the
    // rectification and cancellation of a record or payment the registration's too.
    QStringList colunasIdLote;
    int larguraNumero = 0;
    bool limpaErroComNumero = true;
    // The number is the row's own: two files given the same one cannot both be right. An
    // amendment's entry carries its record's number, shared by the record's amendments.
    bool numeroProprio = true;
    QString RegistroRetorno::*numero = nullptr; // the entry's number, tested and stored
    QString campoNumero;                        // its field in the return file: NUMERORAS...

    const EstadoLinha &estado() const { return estadoLinha(*lado, alvo); }
    const ColunasLote &lote() const { return colunasLote(estado(), movimento); }
    // The column that tells the movement is already done on a row (typed by hand meanwhile):
    // the number for a registration, the mark for a rectification or a cancellation.
    const QString &colunaFeito() const
    {
        switch (movimento) {
        case Movimento::Retificacao:
            return estado().retificacao;
        case Movimento::Cancelamento:
            return estado().cancelado;
        case Movimento::Registro:
            break;
        }
        return estado().numero;
    }
    bool feito(const QVariant &valor) const
    {
        if (movimento == Movimento::Registro)
            return !valor.toString().trimmed().isEmpty();
        return valor.toInt() == 1;
    }
};

TipoLote variantePropria(int nTipoAcao, TipoLote t)
{
    using enum TipoLote;
    if (t == Nenhum)
        return t;
    const bool ok =
        (nTipoAcao == 1 && (t == RetifRAS || t == AditivoRAS || t == RetifAditivoRAS)) ||
        (nTipoAcao == 2 && (t == RetifRVS || t == AditivoRVS || t == RetifAditivoRVS)) ||
        (nTipoAcao == 6 && (t == CancRP || t == RetifRP)) ||
        (nTipoAcao == 8 && (t == CancRF || t == RetifRF));
    if (!ok)
        throw Erro(QStringLiteral("O tipo de lote informado não pertence à consulta (tipo %1)")
                       .arg(nTipoAcao));
    return t;
}

Variante variante(int nTipoAcao, TipoLote tipo)
{
    using enum TipoLote;
    if (!tipoImportaRetorno(nTipoAcao))
        throw Erro(QStringLiteral("Tipo de consulta sem arquivo de retorno: %1").arg(nTipoAcao));
    tipo = variantePropria(nTipoAcao, tipo);
    Variante v;
    v.lado = (nTipoAcao == 1 || nTipoAcao == 6) ? &ladoRAS() : &ladoRVS();
    if (nTipoAcao == 1 || nTipoAcao == 2) {
        v.numero = nTipoAcao == 1 ? &RegistroRetorno::numeroRAS : &RegistroRetorno::numeroRVS;
        v.campoNumero = nTipoAcao == 1 ? QStringLiteral("NUMERORAS") : QStringLiteral("NUMERORVS");
        if (tipo == AditivoRAS || tipo == AditivoRVS || tipo == RetifAditivoRAS ||
            tipo == RetifAditivoRVS) {
            // Amendments live on the operation rows, on both sides alike.
            v.alvo = AlvoEstado::Aditivo;
            if (tipo == RetifAditivoRAS || tipo == RetifAditivoRVS)
                v.movimento = Movimento::Retificacao;
            v.larguraNumero = LarguraNumeroAditivo;
            v.limpaErroComNumero = false;
            v.numeroProprio = false;
            v.colunasIdLote = {v.lote().idLote};
            return v;
        }
        v.alvo = AlvoEstado::Registro;
        if (tipo == RetifRAS || tipo == RetifRVS)
            v.movimento = Movimento::Retificacao;
        v.larguraNumero = LarguraNumeroRegistro;
    } else {
        // Payments (6) and invoicings (8). The number tested is the one stored.
        v.numero = nTipoAcao == 6 ? &RegistroRetorno::idPagamento : &RegistroRetorno::numeroRF;
        v.campoNumero = nTipoAcao == 6 ? QStringLiteral("IDPAGAMENTO") : QStringLiteral("NUMERORF");
        v.alvo = AlvoEstado::Pagamento;
        if (tipo == CancRP || tipo == CancRF)
            v.movimento = Movimento::Cancelamento;
        else if (tipo == RetifRP || tipo == RetifRF)
            v.movimento = Movimento::Retificacao;
        v.larguraNumero = LarguraNumeroPagamento;
    }
    v.colunasIdLote = {v.lote().idLote};
    if (v.movimento != Movimento::Registro)
        v.colunasIdLote << v.estado().loteRegistro.idLote;
    return v;
}

using Chave = QVariantList;

// A record found by its file-name stamp, with its batch-number stamps (colunasIdLote order)
// and whether the batch's movement is already done on it (Variante::feito).
struct LinhaArquivo
{
    Chave chave;
    QVariantList lotes;
    bool feito = false;

    // Whether the record answers for the batch: one of its stamps names it, or the movement's
    // own stamp (the first) is empty and no other batch claims it.
    bool pertenceA(int idLote) const
    {
        for (const QVariant &l : lotes)
            if (!l.isNull() && l.toInt() == idLote)
                return true;
        return lotes.isEmpty() || lotes.first().isNull();
    }
};

// The rows of the table by the file name in colunaArquivo (the first row, in key order, of
// each name; trailing blanks ignored as the engine ignores them), in one pass: the stamp has
// no index. Names come from the fixed row descriptors.
QHash<QString, LinhaArquivo> linhasPorArquivo(QSqlDatabase db, const Variante &v)
{
    const EstadoLinha &estado = v.estado();
    const QStringList &chaves = estado.chaves;
    const QStringList &colunasIdLote = v.colunasIdLote;
    const QString &colunaArquivo = v.lote().arquivo;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString lista = chaves.join(QStringLiteral(", "));
    preparaSql(q,
               QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %2 IS NOT NULL ORDER BY %1")
                   .arg(lista,
                        colunaArquivo,
                        colunasIdLote.join(QStringLiteral(", ")),
                        v.colunaFeito(),
                        estado.tabela));
    executaSql(q);
    QHash<QString, LinhaArquivo> mapa;
    const int n = int(chaves.size());
    while (q.next()) {
        QString nome = q.value(n).toString();
        while (nome.endsWith(QLatin1Char(' ')))
            nome.chop(1);
        if (mapa.contains(nome))
            continue;
        LinhaArquivo l;
        for (int i = 0; i < n; ++i)
            l.chave.append(q.value(i));
        for (int i = 0; i < colunasIdLote.size(); ++i)
            l.lotes.append(q.value(n + 1 + i));
        l.feito = v.feito(q.value(n + 1 + int(colunasIdLote.size())));
        mapa.insert(nome, l);
    }
    return mapa;
}

std::optional<int> linhaLote(QSqlDatabase db, const Variante &v, const QString &nome, int idLote)
{
    const QString &tabelaLote = v.lado->lote;
    if (!nome.isEmpty() && nome.size() <= LarguraArquivo)
        if (const std::optional<int> id = loteDoNome(db, tabelaLote, v.lote().nomeLote, nome))
            return id;
    if (idLote > 0 && loteExiste(db, tabelaLote, idLote))
        return idLote;
    return std::nullopt;
}

// The batch's file name without its folder; callers may write the folder with either separator.
QString nomeSemPasta(const QString &caminho)
{
    const QString t = caminho.trimmed();
    return t.mid(qMax(t.lastIndexOf(QLatin1Char('/')), t.lastIndexOf(QLatin1Char('\\'))) + 1);
}

// A record as the summary names it: its key values, " - " between them ("R1", "R1 - P1").
QString nomeDoRegistro(const Chave &chave)
{
    QStringList partes;
    for (const QVariant &c : chave)
        partes << c.toString().trimmed();
    return partes.join(QStringLiteral(" - "));
}

QVariant textoNulo()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// Lines under a heading, after the summary: the first of them, one a line, and how many more.
QString textoLista(const QString &titulo, const QStringList &linhas)
{
    constexpr int Mostradas = 20;
    QString t = QStringLiteral("\r") + titulo;
    for (const QString &linha : linhas.first(qMin(linhas.size(), qsizetype(Mostradas))))
        t += QStringLiteral("\r") + linha;
    if (linhas.size() > Mostradas)
        t += QStringLiteral("\r(e mais %1)").arg(linhas.size() - Mostradas);
    return t;
}

// The batch's records still open: the batch stays in processing.
QString textoAbertos(const QString &processos, const ResultadoRetorno &r)
{
    if (r.abertos.isEmpty())
        return {};
    return textoLista(processos + QStringLiteral(" em aberto: %1 (o lote continua em "
                                                 "processamento)")
                                      .arg(r.abertos.size()),
                      r.abertos);
}

QString textoRecusadas(const QStringList &recusadas)
{
    if (recusadas.isEmpty())
        return {};
    return textoLista(
        QStringLiteral("Entradas não importadas: ") + QString::number(recusadas.size()), recusadas);
}

// The entries that match no record; when the batch row was found and no entry answers one of
// its records, it keeps its state.
QString textoSemRegistro(const ResultadoRetorno &r)
{
    const QStringList &fora = r.semRegistroArquivos;
    if (r.loteEncontrado && !r.loteAtualizado)
        return textoLista(QStringLiteral("O arquivo não responde a nenhum registro do lote; o "
                                         "lote continua como estava."),
                          fora);
    if (fora.isEmpty())
        return {};
    return textoLista(QStringLiteral("Entradas sem registro: ") + QString::number(fora.size()),
                      fora);
}

QString textoCortados(const ResultadoRetorno &r)
{
    if (r.errosCortados == 0)
        return {};
    return QStringLiteral("\rTextos de erro cortados: %1 (terminam em \"%2\"); o retorno "
                          "completo está em ")
               .arg(r.errosCortados)
               .arg(MarcaCorte.trimmed()) +
           (r.arquivoRetorno.isEmpty() ? QStringLiteral("sua pasta de protocolos")
                                       : r.arquivoRetorno);
}

} // namespace

bool tipoImportaRetorno(int nTipoAcao)
{
    return nTipoAcao == 1 || nTipoAcao == 2 || nTipoAcao == 6 || nTipoAcao == 8;
}

ResultadoRetorno importaRetorno(QSqlDatabase db, const PedidoRetorno &pedido)
{
    return gravaRetorno(db, pedido, leArquivoRetorno(pedido.sArqRetorno));
}

QString estadoDoLote(const QStringList &estados)
{
    using enum EstadoLote;
    bool processando = false, sucesso = false, parcial = false, regras = false, formato = false,
         excluido = false;
    for (const QString &e : estados) {
        switch (estadoLote(e)) {
        case EmProcessamento:
            processando = true;
            break;
        case Sucesso:
            sucesso = true;
            break;
        case Ressalvas:
            sucesso = parcial = true;
            break;
        case FalhaRegras:
            regras = true;
            break;
        case FalhaFormato:
            formato = true;
            break;
        case Excluido:
            excluido = true;
            break;
        case Nenhum:
        case Outro:
            break;
        }
    }
    EstadoLote lote = Nenhum;
    if (processando)
        lote = EmProcessamento;
    else if (sucesso)
        lote = parcial || regras || formato ? Ressalvas : Sucesso;
    else if (regras)
        lote = FalhaRegras;
    else if (formato)
        lote = FalhaFormato;
    else if (excluido)
        lote = Excluido;
    return codigoEstadoLote(lote);
}

namespace {

// What each entry of a return file cannot be, before anything is looked up (`motivo`, empty
// when nothing), and which entries repeat an earlier one alike (`repetida`).
struct Triagem
{
    QList<QString> motivo;
    QList<bool> repetida;
};

Triagem triagem(const Variante &v, const QList<RegistroRetorno> &registros)
{
    const int total = int(registros.size());
    const EstadoLinha &estado = v.estado();
    const auto numeroDe = [&](int i) -> const QString & {
        return registros.at(i).*(v.numero);
    };
    // What each entry cannot be, before anything is looked up: the reader's faults, a file
    // named twice with different contents, a number that does not fit its column, one number
    // for two files. A file named twice alike is taken once.
    Triagem r{QList<QString>(total), QList<bool>(total, false)};
    QList<QString> &motivo = r.motivo;
    QList<bool> &repetida = r.repetida;
    QHash<QString, QList<int>> porNome;
    for (int i = 0; i < total; ++i) {
        motivo[i] = registros.at(i).recusa;
        porNome[registros.at(i).nomeArquivo].append(i);
    }
    for (const QList<int> &mesmos : std::as_const(porNome)) {
        if (mesmos.size() < 2)
            continue;
        const RegistroRetorno &primeiro = registros.at(mesmos.first());
        const bool diferentes = std::any_of(mesmos.cbegin(), mesmos.cend(), [&](int i) {
            return numeroDe(i) != numeroDe(mesmos.first()) ||
                   registros.at(i).status != primeiro.status;
        });
        for (int k = 0; k < mesmos.size(); ++k) {
            if (diferentes)
                motivo[mesmos[k]] = QStringLiteral("o arquivo aparece %1 vezes no retorno com "
                                                   "números ou situações diferentes")
                                        .arg(mesmos.size());
            else if (k > 0)
                repetida[mesmos[k]] = true;
        }
    }
    QHash<QString, QList<int>> porNumero;
    for (int i = 0; i < total; ++i) {
        const QString &numero = numeroDe(i);
        if (!motivo.at(i).isEmpty() || repetida.at(i) || numero.isEmpty())
            continue;
        if (const QString m = numeroInvalido(numero, v.larguraNumero); !m.isEmpty())
            motivo[i] = m + QStringLiteral(" para ") + estado.numero;
        else if (!registros.at(i).dataGeracao.isValid())
            motivo[i] = QStringLiteral("número sem DATAGERACAOPROTOCOLO");
        else if (v.numeroProprio)
            porNumero[numero].append(i);
    }
    for (auto it = porNumero.cbegin(); it != porNumero.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        QStringList nomes;
        for (int i : it.value().first(qMin(it.value().size(), qsizetype(3))))
            nomes << registros.at(i).nomeArquivo.left(LarguraArquivo);
        if (it.value().size() > 3)
            nomes << QStringLiteral("...");
        for (int i : it.value())
            motivo[i] = QStringLiteral("o número %1 foi dado a mais de um arquivo (%2)")
                            .arg(it.key(), nomes.join(QStringLiteral(", ")));
    }
    return r;
}

// The record each entry reports on (`alvos`), whether it is one of the batch's own (`doLote`)
// and whether the batch's movement is already done on it (`feito`). An entry whose record
// belongs to another batch gets its reason in `tri`, and so does a processed entry without the
// number its record is registered by.
struct Alvos
{
    QList<std::optional<Chave>> alvos;
    QList<bool> doLote;
    QList<bool> feito;
};

Alvos alvosDasEntradas(QSqlDatabase db,
                       const Variante &v,
                       const PedidoRetorno &pedido,
                       const QList<RegistroRetorno> &registros,
                       const std::optional<int> &idLote,
                       const QHash<QString, LinhaArquivo> &porArquivo,
                       Triagem &tri)
{
    const int total = int(registros.size());
    const EstadoLinha &estado = v.estado();
    const QString nomeLote = nomeSemPasta(pedido.sArq_Lote);
    QList<QString> &motivo = tri.motivo;
    const auto conta = [&](int i) {
        return motivo.at(i).isEmpty() && !tri.repetida.at(i);
    };
    const QList<bool> &repetida = tri.repetida;
    // Which record each entry reports on. A batch whose protocol was typed in a registration
    // form has no ZIP name and its records no file-name stamp: when the name finds nothing, the
    // batch's one remaining record is the answer to the file's one remaining entry. With the
    // batch row known, a record put in another batch is not this file's to answer.
    Alvos r{
        QList<std::optional<Chave>>(total), QList<bool>(total, false), QList<bool>(total, false)};
    QList<std::optional<Chave>> &alvos = r.alvos;
    QList<bool> &doLote = r.doLote;
    QList<bool> &feito = r.feito;
    QList<int> semAlvo;
    for (int i = 0; i < total; ++i) {
        if (repetida.at(i))
            continue;
        const QString &nome = registros.at(i).nomeArquivo;
        const auto it =
            nome.size() <= LarguraArquivo ? porArquivo.constFind(nome) : porArquivo.constEnd();
        if (it == porArquivo.constEnd()) {
            if (conta(i))
                semAlvo.append(i);
            continue;
        }
        if (idLote && !it->pertenceA(*idLote)) {
            if (conta(i))
                motivo[i] = QStringLiteral("o registro deste arquivo pertence a outro lote");
            continue;
        }
        alvos[i] = it->chave;
        doLote[i] = idLote.has_value();
        feito[i] = it->feito;
    }
    if (nomeLote.isEmpty() && pedido.nID_Lote > 0 && semAlvo.size() == 1) {
        QList<LinhaDoLote> restantes = linhasDoLote(
            db, estado.tabela, estado.chaves, v.colunasIdLote, {v.colunaFeito()}, pedido.nID_Lote);
        restantes.removeIf([&](const LinhaDoLote &l) {
            return std::any_of(
                alvos.cbegin(), alvos.cend(), [&](const auto &a) { return a && *a == l.chave; });
        });
        if (restantes.size() == 1) {
            alvos[semAlvo.first()] = restantes.first().chave;
            doLote[semAlvo.first()] = idLote.has_value();
            feito[semAlvo.first()] = v.feito(restantes.first().valores.value(0));
        }
    }
    // A registration is answered by its number: a processed entry without one would mark its
    // record done with nothing to find it by at the registry.
    if (v.movimento == Movimento::Registro)
        for (int i = 0; i < total; ++i)
            if (alvos.at(i) && conta(i) && (registros.at(i).*(v.numero)).isEmpty() &&
                loteFechado(estadoLote(registros.at(i).status)))
                motivo[i] =
                    QStringLiteral("situação %1 sem %2").arg(registros.at(i).status, v.campoNumero);

    return r;
}

} // namespace

ResultadoRetorno gravaRetorno(QSqlDatabase db,
                              const PedidoRetorno &pedido,
                              const QList<RegistroRetorno> &registros,
                              const std::function<void(int, int, const QString &)> &andamento)
{
    const Variante v = variante(pedido.nTipoAcao, pedido.tipoLote);
    const QString nomeLote = nomeSemPasta(pedido.sArq_Lote);
    const QDate hoje = agora().date();
    const int total = int(registros.size());
    const EstadoLinha &estado = v.estado();
    const auto numeroDe = [&](int i) -> const QString & {
        return registros.at(i).*(v.numero);
    };

    Triagem tri = triagem(v, registros);
    QList<QString> &motivo = tri.motivo;
    const QList<bool> &repetida = tri.repetida;

    Transacao t(db);
    const std::optional<int> idLote = linhaLote(db, v, nomeLote, pedido.nID_Lote);
    const QHash<QString, LinhaArquivo> porArquivo = linhasPorArquivo(db, v);

    const Alvos a = alvosDasEntradas(db, v, pedido, registros, idLote, porArquivo, tri);
    const QList<std::optional<Chave>> &alvos = a.alvos;
    const QList<bool> &doLote = a.doLote;

    ResultadoRetorno r;
    QStringList estados;      // of the batch's records' entries written
    QStringList estadosFeito; // of its records done otherwise
    // The batch's records answered by an entry that was not written and that are not done
    // otherwise: the batch cannot close on them.
    QSet<QString> abertos;
    const auto ficaAberto = [&](int i) {
        if (!doLote.at(i) || !alvos.at(i))
            return;
        // A record already done (its number typed by hand meanwhile) is answered.
        if (a.feito.at(i)) {
            estadosFeito << codigoEstadoLote(EstadoLote::Sucesso);
            return;
        }
        const QString nome = nomeDoRegistro(*alvos.at(i));
        if (abertos.contains(nome))
            return;
        abertos.insert(nome);
        r.abertos << nome + QStringLiteral(": ") + registros.at(i).nomeArquivo.left(LarguraArquivo);
    };
    r.loteEncontrado = idLote.has_value();
    r.arquivoRetorno = pedido.sArqRetorno.trimmed();
    // Rows answered without their batch row known: the batches they are in follow the numbers
    // (and marks) written, as a typed number leaves them.
    QList<ChaveEstado> foraDoLote;
    {
        // One statement per combination of columns written, prepared once.
        GravadorEstado gravador(db);
        QSet<QString> listados;
        const auto deixaDeFora =
            [&](const RegistroRetorno &reg, const QString &porque, const QString &detalhe) {
                const QString linha =
                    reg.nomeArquivo.left(LarguraArquivo) + QStringLiteral(": ") + porque;
                if (listados.contains(linha))
                    return;
                listados.insert(linha);
                r.recusadas << linha;
                r.linhasLog << linha + detalhe;
            };
        for (int i = 0; i < total; ++i) {
            const RegistroRetorno &reg = registros.at(i);
            const std::optional<Chave> &alvo = alvos.at(i);
            if (andamento)
                andamento(i + 1, total, alvo ? alvo->first().toString().trimmed() : QString());
            if (repetida.at(i))
                continue;
            if (!motivo.at(i).isEmpty()) {
                deixaDeFora(reg, motivo.at(i), {});
                ficaAberto(i);
                continue;
            }
            if (!alvo) {
                ++r.semRegistro;
                r.semRegistroArquivos << reg.nomeArquivo.left(LarguraArquivo) +
                                             QStringLiteral(": nenhum registro com este arquivo");
                continue;
            }
            MudancaEstado m;
            const QString &numero = numeroDe(i);
            if (!numero.isEmpty()) {
                m.numero = numero;
                m.dataNumero = reg.dataGeracao;
                if (v.limpaErroComNumero)
                    m.erroLote = textoNulo();
            }
            m.status = reg.status;
            bool cortado = false;
            const EstadoLote estadoEntrada = estadoLote(reg.status);
            const bool concluido = loteFechado(estadoEntrada);
            if (!concluido && estadoEntrada != EstadoLote::EmProcessamento) {
                // An entry without error list still replaces an earlier text.
                QString texto = textoErroLote(reg);
                if (texto.size() > LarguraErroLote) {
                    texto = texto.left(LarguraErroLote - MarcaCorte.size()) + MarcaCorte;
                    cortado = true;
                }
                m.erroLote = texto.isEmpty() ? textoNulo() : QVariant(texto);
            }
            if (estadoEntrada == EstadoLote::Sucesso && v.movimento != Movimento::Registro) {
                m.concluido = v.movimento;
                m.dataConcluido = hoje;
                m.erroLote = textoNulo();
            }
            // Each entry alone: the database refusing one (a trigger, a row another workstation
            // holds) undoes that entry only.
            PontoSalvamento ponto(db);
            int gravadas = 0;
            try {
                gravadas = gravador.aplica(estado, *alvo, m);
            } catch (const ErroBanco &e) {
                ponto.desfaz();
                deixaDeFora(reg,
                            QStringLiteral("o banco de dados recusou a gravação (detalhes em ") +
                                LogErroBrowser + QLatin1Char(')'),
                            QStringLiteral(" - ") + e.texto().simplified());
                ficaAberto(i);
                continue;
            }
            ponto.libera();
            // Only what was written counts for the batch's state (a record gone meanwhile
            // counts for nothing).
            if (gravadas > 0 && doLote.at(i) && !reg.status.isEmpty())
                estados << reg.status;
            if (gravadas > 0 && !doLote.at(i) && (!numero.isEmpty() || m.concluido))
                foraDoLote << *alvo;
            if (!numero.isEmpty())
                ++r.registrados;
            if (!concluido) {
                if (estadoEntrada == EstadoLote::EmProcessamento)
                    ++r.emProcessamento;
                else
                    ++r.comErro;
            }
            if (cortado)
                ++r.errosCortados;
        }
    }

    // The batch row takes the registry's state of the entries written on its records, and of
    // its records done otherwise. A record of it still open keeps it in processing (and in the
    // protocol list): closed, it would keep that record out of new batches with no answer
    // stored. No row: the batch table stays untouched; no entry of its records: the row stays
    // as it was.
    if (idLote) {
        r.estadoLote = abertos.isEmpty() ? estadoDoLote(estados + estadosFeito)
                                         : codigoEstadoLote(EstadoLote::EmProcessamento);
        if (!r.estadoLote.isEmpty()) {
            gravaStatusLote(db, v.lado->lote, *idLote, r.estadoLote);
            r.loteAtualizado = true;
        }
    }
    revisaLotesDigitados(db, *v.lado, v.alvo, foraDoLote);
    t.commit();
    return r;
}

QString tituloAndamentoRetorno(int nTipoAcao)
{
    switch (nTipoAcao) {
    case 1:
        return QStringLiteral("Extraindo retorno do RAS ");
    case 2:
        return QStringLiteral("Extraindo retorno do RVS ");
    case 6:
        return QStringLiteral("Extraindo retorno do RP/RAS ");
    case 8:
        return QStringLiteral("Extraindo retorno do RF/RVS ");
    }
    return {};
}

QString mensagemRetorno(int nTipoAcao, const ResultadoRetorno &r)
{
    QString processos = QStringLiteral("Processos");
    if (nTipoAcao == 6)
        processos = QStringLiteral("Pagamentos");
    else if (nTipoAcao == 8)
        processos = QStringLiteral("Faturamentos");
    return QStringLiteral("Consulta de Lote concluída, por favor verifique os ") + processos +
           QStringLiteral(".\r") + processos + QStringLiteral(" Registrados: ") +
           QString::number(r.registrados) + QStringLiteral("\r") + processos +
           QStringLiteral(" com Erro: ") + QString::number(r.comErro) + QStringLiteral("\r") +
           QStringLiteral("Em Processamento: ") + QString::number(r.emProcessamento) +
           textoRecusadas(r.recusadas) + textoAbertos(processos, r) + textoSemRegistro(r) +
           textoCortados(r);
}

QString linhaErroBrowser(int nTipoAcao, const QString &mensagem)
{
    return QStringLiteral("uBrowser (%1) - ERRO: ").arg(nTipoAcao) + mensagem.trimmed();
}

DesfechoRetorno executaRetorno(QSqlDatabase db, const PedidoRetorno &pedido)
{
    PedidoRetorno p = pedido;
    p.sArqRetorno = p.sArqRetorno.trimmed();
    DesfechoRetorno d;
    try {
        // The whole file is read and checked before anything is written or shown as under way.
        const QList<RegistroRetorno> registros = leArquivoRetorno(p.sArqRetorno);
        EtapaProgresso etapa(int(registros.size()),
                             QStringLiteral("Consultando retorno, aguarde..."));
        const QString titulo = tituloAndamentoRetorno(p.nTipoAcao);
        const ResultadoRetorno r =
            gravaRetorno(db, p, registros, [&](int posicao, int, const QString &chave) {
                etapa.avanca(posicao, titulo + chave + QStringLiteral(", aguarde..."));
            });
        for (const QString &linha : r.linhasLog)
            d.linhasLog << linhaErroBrowser(p.nTipoAcao,
                                            QStringLiteral("entrada não importada de ") +
                                                p.sArqRetorno + QStringLiteral(" - ") + linha);
        d.texto = mensagemRetorno(p.nTipoAcao, r);
        d.importou = true;
    } catch (const Abortar &) {
        throw;
    } catch (const std::exception &e) {
        const QString texto = textoErro(e);
        d.texto = textoSuporte(QStringLiteral("NA AUTOMAÇÃO DO PROCESSO"), texto);
        d.linhasLog = {linhaErroBrowser(p.nTipoAcao, texto) + QStringLiteral("\r") + p.sArqRetorno};
    }
    return d;
}
