#include "portal/RetornoImportacao.h"

#include "app/dados/LadoLote.h"
#include "db/Transacao.h"
#include "db/dataset/ExecutaSql.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace {

// Widths of the columns written (db/schema); a longer number is refused rather than cut.
constexpr int LarguraNumeroAditivo = 3; // NR_ADITIVO
constexpr int LarguraArquivo = 200;     // ARQ_XML... and the batch-name columns
constexpr int LarguraErroLote = 2000;   // ERRO_LOTE

// Where one batch variant's return entries go. Every name here is a fixed column of the
// schema, so it may be written into a statement.
struct Variante
{
    QString tabela;            // the record (or operation, payment, invoicing) table
    QStringList chaves;        // its key columns
    QString colunaArquivo;     // file-name stamp that the entry's name is matched against
    QStringList colunasIdLote; // batch-number stamps, for a batch without ZIP name
    QString colunaNumero;      // registry number written
    QString colunaData;        // its date
    int larguraNumero = 0;
    QString marca;     // set to 1 on PS; empty: no mark
    QString dataMarca; // set to today with the mark
    bool limpaErroComNumero = true;
    QString RegistroRetorno::*numero = nullptr; // the entry's number, tested and stored
    QString tabelaLote;
    QString colunaLote; // the batch-name column of the batch table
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
    const LadoLote &lado = (nTipoAcao == 1 || nTipoAcao == 6) ? ladoRAS() : ladoRVS();
    Variante v;
    v.tabelaLote = lado.lote;
    if (nTipoAcao == 1 || nTipoAcao == 2) {
        v.numero = nTipoAcao == 1 ? &RegistroRetorno::numeroRAS : &RegistroRetorno::numeroRVS;
        if (tipo == AditivoRAS || tipo == AditivoRVS || tipo == RetifAditivoRAS ||
            tipo == RetifAditivoRVS) {
            // Amendments live on the operation rows, on both sides alike.
            const bool retif = tipo == RetifAditivoRAS || tipo == RetifAditivoRVS;
            v.tabela = lado.operacao;
            v.chaves = {lado.chave, QStringLiteral("ID_OPERACAO")};
            v.colunaNumero = QStringLiteral("NR_ADITIVO");
            v.colunaData = QStringLiteral("DATA_ADITIVO");
            v.larguraNumero = LarguraNumeroAditivo;
            v.limpaErroComNumero = false;
            if (retif) {
                v.colunaArquivo = QStringLiteral("ARQ_XML_ADITIVO_RETIF");
                v.colunasIdLote = {QStringLiteral("ID_LOTE_ADITIVO_RETIF")};
                v.marca = QStringLiteral("RETIF_ADITIVO");
                v.dataMarca = QStringLiteral("DATA_RETIF_ADITIVO");
                v.colunaLote = QStringLiteral("LOTE_ADITIVO_RETIF");
            } else {
                v.colunaArquivo = QStringLiteral("ARQ_XML_ADITIVO");
                v.colunasIdLote = {QStringLiteral("ID_LOTE_ADITIVO")};
                v.colunaLote = QStringLiteral("LOTE_ADITIVO");
            }
            return v;
        }
        v.tabela = lado.registro;
        v.chaves = {lado.chave};
        v.colunaNumero = lado.numero;
        v.colunaData = lado.dataRegistro;
        v.larguraNumero = LarguraNumeroRegistro;
        if (tipo == RetifRAS || tipo == RetifRVS) {
            v.colunaArquivo = QStringLiteral("ARQ_XML_RETIF");
            v.colunasIdLote = {QStringLiteral("ID_LOTE_RETIF"), QStringLiteral("ID_LOTE")};
            v.marca = QStringLiteral("RETIFICACAO");
            v.dataMarca = QStringLiteral("DATA_RETIFICACAO");
            v.colunaLote = QStringLiteral("LOTE_RETIF");
        } else {
            v.colunaArquivo = QStringLiteral("ARQ_XML");
            v.colunasIdLote = {QStringLiteral("ID_LOTE")};
            v.colunaLote = QStringLiteral("LOTE");
        }
        return v;
    }
    // Payments (6) and invoicings (8). The number tested is the one stored.
    v.numero = nTipoAcao == 6 ? &RegistroRetorno::idPagamento : &RegistroRetorno::numeroRF;
    v.tabela = lado.pagamento;
    v.chaves = {lado.chave, lado.chavePagamento};
    v.colunaNumero = lado.numeroPagamento;
    v.colunaData = lado.dataRegistroPagamento;
    v.larguraNumero = LarguraNumeroPagamento;
    const QString loteBase = QStringLiteral("LOTE_") + lado.siglaPagamento;
    if (tipo == CancRP || tipo == CancRF) {
        v.colunaArquivo = QStringLiteral("ARQ_XML_CANC");
        v.colunasIdLote = {QStringLiteral("ID_LOTE_CANC"), QStringLiteral("ID_LOTE")};
        v.marca = QStringLiteral("CANCELADO");
        v.dataMarca = QStringLiteral("DATA_CANCELAMENTO");
        v.colunaLote = loteBase + QStringLiteral("_CANC");
    } else if (tipo == RetifRP || tipo == RetifRF) {
        v.colunaArquivo = QStringLiteral("ARQ_XML_RETIF");
        v.colunasIdLote = {QStringLiteral("ID_LOTE_RETIF"), QStringLiteral("ID_LOTE")};
        v.marca = QStringLiteral("RETIFICACAO");
        v.dataMarca = QStringLiteral("DATA_RETIFICACAO");
        v.colunaLote = loteBase + QStringLiteral("_RETIF");
    } else {
        v.colunaArquivo = QStringLiteral("ARQ_XML");
        v.colunasIdLote = {QStringLiteral("ID_LOTE")};
        v.colunaLote = loteBase;
    }
    return v;
}

using Chave = QVariantList;

QString semBrancosFinais(const QString &t)
{
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == QLatin1Char(' '))
        --n;
    return t.left(n);
}

Chave leChave(const QSqlQuery &q, int colunas)
{
    Chave c;
    for (int i = 0; i < colunas; ++i)
        c.append(q.value(i));
    return c;
}

// The records of the variant's table by file-name stamp: the first row (in key order) of each
// name. One pass over the table instead of one search per entry: the stamp has no index.
QHash<QString, Chave> chavesPorArquivo(QSqlDatabase db, const Variante &v)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString chaves = v.chaves.join(QStringLiteral(", "));
    preparaSql(q,
               QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL ORDER BY %1")
                   .arg(chaves, v.colunaArquivo, v.tabela));
    executaSql(q);
    QHash<QString, Chave> mapa;
    const int n = int(v.chaves.size());
    while (q.next()) {
        // The engine ignores trailing blanks when it compares texts; so does the match.
        const QString nome = semBrancosFinais(q.value(n).toString());
        if (!mapa.contains(nome))
            mapa.insert(nome, leChave(q, n));
    }
    return mapa;
}

QList<Chave> chavesPorIdLote(QSqlDatabase db, const Variante &v, int idLote)
{
    QStringList condicoes;
    for (const QString &c : v.colunasIdLote)
        condicoes.append(c + QStringLiteral(" = :id"));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString chaves = v.chaves.join(QStringLiteral(", "));
    preparaSql(q,
               QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                   .arg(chaves, v.tabela, condicoes.join(QStringLiteral(" OR "))));
    q.bindValue(QStringLiteral(":id"), idLote);
    executaSql(q);
    QList<Chave> lista;
    while (q.next())
        lista.append(leChave(q, int(v.chaves.size())));
    return lista;
}

std::optional<int> linhaLote(QSqlDatabase db, const Variante &v, const QString &nome, int idLote)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!nome.isEmpty() && nome.size() <= LarguraArquivo) {
        preparaSql(q,
                   QStringLiteral("SELECT ID_LOTE FROM %1 WHERE %2 = :nome ORDER BY ID_LOTE")
                       .arg(v.tabelaLote, v.colunaLote));
        q.bindValue(QStringLiteral(":nome"), nome);
        executaSql(q);
        if (q.next())
            return q.value(0).toInt();
    }
    if (idLote > 0) {
        preparaSql(q,
                   QStringLiteral("SELECT ID_LOTE FROM %1 WHERE ID_LOTE = :id").arg(v.tabelaLote));
        q.bindValue(QStringLiteral(":id"), idLote);
        executaSql(q);
        if (q.next())
            return q.value(0).toInt();
    }
    return std::nullopt;
}

// The batch's file name without its folder; callers may write the folder with either separator.
QString nomeSemPasta(const QString &caminho)
{
    const QString t = caminho.trimmed();
    return t.mid(qMax(t.lastIndexOf(QLatin1Char('/')), t.lastIndexOf(QLatin1Char('\\'))) + 1);
}

QVariant textoNulo()
{
    return QVariant(QMetaType(QMetaType::QString));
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

ResultadoRetorno gravaRetorno(QSqlDatabase db,
                              const PedidoRetorno &pedido,
                              const QList<RegistroRetorno> &registros,
                              const std::function<void(int, int, const QString &)> &andamento)
{
    const Variante v = variante(pedido.nTipoAcao, pedido.tipoLote);
    const QString nomeLote = nomeSemPasta(pedido.sArq_Lote);
    const QDate hoje = agora().date();
    const int total = int(registros.size());

    Transacao t(db);
    const QHash<QString, Chave> porArquivo = chavesPorArquivo(db, v);

    // Which record each entry reports on. A batch whose protocol was typed in a registration
    // form has no ZIP name and its records no file-name stamp: when the name finds nothing, the
    // batch's one remaining record is the answer to the file's one remaining entry.
    QList<std::optional<Chave>> alvos(total);
    QList<int> semAlvo;
    for (int i = 0; i < total; ++i) {
        const QString &nome = registros.at(i).nomeArquivo;
        const auto it =
            nome.size() <= LarguraArquivo ? porArquivo.constFind(nome) : porArquivo.constEnd();
        if (it != porArquivo.constEnd())
            alvos[i] = it.value();
        else
            semAlvo.append(i);
    }
    if (nomeLote.isEmpty() && pedido.nID_Lote > 0 && semAlvo.size() == 1) {
        QList<Chave> doLote = chavesPorIdLote(db, v, pedido.nID_Lote);
        doLote.removeIf([&](const Chave &c) {
            return std::any_of(
                alvos.cbegin(), alvos.cend(), [&](const auto &a) { return a && *a == c; });
        });
        if (doLote.size() == 1)
            alvos[semAlvo.first()] = doLote.first();
    }

    QStringList condicaoChave;
    for (const QString &c : v.chaves)
        condicaoChave.append(c + QStringLiteral(" = ?"));
    // One statement per combination of columns written, prepared once.
    QHash<QString, QSqlQuery> comandos;
    auto comando = [&](const QStringList &colunas) -> QSqlQuery & {
        QStringList sets;
        for (const QString &c : colunas)
            sets.append(c + QStringLiteral(" = ?"));
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(v.tabela,
                                     sets.join(QStringLiteral(", ")),
                                     condicaoChave.join(QStringLiteral(" AND ")));
        auto it = comandos.find(sql);
        if (it == comandos.end()) {
            it = comandos.insert(sql, QSqlQuery(db));
            preparaSql(*it, sql);
        }
        return *it;
    };

    ResultadoRetorno r;
    QString estadoUltimo;
    for (int i = 0; i < total; ++i) {
        const RegistroRetorno &reg = registros.at(i);
        const std::optional<Chave> &alvo = alvos.at(i);
        if (andamento)
            andamento(i + 1, total, alvo ? alvo->first().toString().trimmed() : QString());
        if (!alvo) {
            ++r.semRegistro;
            estadoUltimo.clear();
            continue;
        }
        QStringList colunas;
        QVariantList valores;
        std::optional<QVariant> erro;
        const QString numero = reg.*(v.numero);
        if (!numero.isEmpty()) {
            if (numero.size() > v.larguraNumero)
                throw ErroArquivo(
                    QStringLiteral("Arquivo de retorno inválido: número %1 com mais de %2 "
                                   "dígitos para %3 (%4)")
                        .arg(numero)
                        .arg(v.larguraNumero)
                        .arg(v.colunaNumero, reg.nomeArquivo));
            if (!reg.dataGeracao.isValid())
                throw ErroArquivo(QStringLiteral("Arquivo de retorno inválido: número sem "
                                                 "DATAGERACAOPROTOCOLO (%1)")
                                      .arg(reg.nomeArquivo));
            colunas << v.colunaNumero << v.colunaData;
            valores << numero << reg.dataGeracao;
            if (v.limpaErroComNumero)
                erro = textoNulo();
            ++r.registrados;
        }
        colunas << QStringLiteral("STATUS");
        valores << reg.status;
        const bool concluido =
            reg.status == QLatin1String("PS") || reg.status == QLatin1String("PR");
        if (!concluido) {
            if (reg.status == QLatin1String("EP")) {
                ++r.emProcessamento;
            } else {
                // An entry without error list still replaces an earlier text.
                const QString texto = textoErroLote(reg).left(LarguraErroLote);
                erro = texto.isEmpty() ? textoNulo() : QVariant(texto);
                ++r.comErro;
            }
        }
        if (reg.status == QLatin1String("PS") && !v.marca.isEmpty()) {
            colunas << v.marca << v.dataMarca;
            valores << 1 << hoje;
            erro = textoNulo();
        }
        if (erro) {
            colunas << QStringLiteral("ERRO_LOTE");
            valores << *erro;
        }
        QSqlQuery &q = comando(colunas);
        int p = 0;
        for (const QVariant &valor : std::as_const(valores))
            q.bindValue(p++, valor);
        for (const QVariant &k : *alvo)
            q.bindValue(p++, k);
        executaSql(q);
        estadoUltimo = reg.status;
    }

    // The batch row follows the file's last entry. No row: the batch table stays untouched.
    if (const std::optional<int> idLote = linhaLote(db, v, nomeLote, pedido.nID_Lote)) {
        if (!estadoUltimo.isEmpty()) {
            QSqlQuery q(db);
            const bool fechado =
                estadoUltimo == QLatin1String("PS") || estadoUltimo == QLatin1String("PR");
            preparaSql(
                q,
                QStringLiteral("UPDATE %1 SET STATUS = :status%2 WHERE ID_LOTE = :id")
                    .arg(v.tabelaLote, fechado ? QStringLiteral(", LOTE_OK = -1") : QString()));
            q.bindValue(QStringLiteral(":status"), estadoUltimo);
            q.bindValue(QStringLiteral(":id"), *idLote);
            executaSql(q);
        }
        r.loteAtualizado = true;
    }
    comandos.clear();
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
           QStringLiteral("Em Processamento: ") + QString::number(r.emProcessamento);
}
