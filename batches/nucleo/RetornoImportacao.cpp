#include "batches/nucleo/RetornoImportacao.h"

#include "base/dados/LadoLote.h"
#include "batches/nucleo/LinhaLote.h"
#include "db/Transacao.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QHash>
#include <QSet>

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

    const EstadoLinha &estado() const { return estadoLinha(*lado, alvo); }
    const ColunasLote &lote() const { return colunasLote(estado(), movimento); }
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

QVariant textoNulo()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// The entries left out, after the summary: their count and the first of them, one a line.
QString textoRecusadas(const QStringList &recusadas)
{
    constexpr int Mostradas = 20;
    if (recusadas.isEmpty())
        return {};
    QString t = QStringLiteral("\rEntradas não importadas: ") + QString::number(recusadas.size());
    for (const QString &linha : recusadas.first(qMin(recusadas.size(), qsizetype(Mostradas))))
        t += QStringLiteral("\r") + linha;
    if (recusadas.size() > Mostradas)
        t += QStringLiteral("\r(e mais %1)").arg(recusadas.size() - Mostradas);
    return t;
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
    bool processando = false, sucesso = false, parcial = false, regras = false, formato = false,
         excluido = false;
    for (const QString &e : estados) {
        if (e == QLatin1String("EP"))
            processando = true;
        else if (e == QLatin1String("PS"))
            sucesso = true;
        else if (e == QLatin1String("PR"))
            sucesso = parcial = true;
        else if (e == QLatin1String("FA"))
            regras = true;
        else if (e == QLatin1String("NR"))
            formato = true;
        else if (e == QLatin1String("EX"))
            excluido = true;
    }
    if (processando)
        return QStringLiteral("EP");
    if (sucesso)
        return parcial || regras || formato ? QStringLiteral("PR") : QStringLiteral("PS");
    if (regras)
        return QStringLiteral("FA");
    if (formato)
        return QStringLiteral("NR");
    if (excluido)
        return QStringLiteral("EX");
    return {};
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
    const EstadoLinha &estado = v.estado();
    const auto numeroDe = [&](int i) -> const QString & {
        return registros.at(i).*(v.numero);
    };

    // What each entry cannot be, before anything is looked up: the reader's faults, a file
    // named twice with different contents, a number that does not fit its column, one number
    // for two files. A file named twice alike is taken once.
    QList<QString> motivo(total);
    QList<bool> repetida(total, false);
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
    const auto conta = [&](int i) {
        return motivo.at(i).isEmpty() && !repetida.at(i);
    };

    Transacao t(db);
    const QHash<QString, Chave> porArquivo =
        linhasPorArquivo(db, estado.tabela, estado.chaves, v.lote().arquivo);

    // Which record each entry reports on. A batch whose protocol was typed in a registration
    // form has no ZIP name and its records no file-name stamp: when the name finds nothing, the
    // batch's one remaining record is the answer to the file's one remaining entry.
    QList<std::optional<Chave>> alvos(total);
    QList<int> semAlvo;
    for (int i = 0; i < total; ++i) {
        if (!conta(i))
            continue;
        const QString &nome = registros.at(i).nomeArquivo;
        const auto it =
            nome.size() <= LarguraArquivo ? porArquivo.constFind(nome) : porArquivo.constEnd();
        if (it != porArquivo.constEnd())
            alvos[i] = it.value();
        else
            semAlvo.append(i);
    }
    if (nomeLote.isEmpty() && pedido.nID_Lote > 0 && semAlvo.size() == 1) {
        QList<Chave> doLote;
        for (const LinhaDoLote &l :
             linhasDoLote(db, estado.tabela, estado.chaves, v.colunasIdLote, {}, pedido.nID_Lote))
            doLote.append(l.chave);
        doLote.removeIf([&](const Chave &c) {
            return std::any_of(
                alvos.cbegin(), alvos.cend(), [&](const auto &a) { return a && *a == c; });
        });
        if (doLote.size() == 1)
            alvos[semAlvo.first()] = doLote.first();
    }

    ResultadoRetorno r;
    QStringList estados;
    {
        // One statement per combination of columns written, prepared once.
        GravadorEstado gravador(db);
        QSet<QString> listados;
        for (int i = 0; i < total; ++i) {
            const RegistroRetorno &reg = registros.at(i);
            const std::optional<Chave> &alvo = alvos.at(i);
            if (andamento)
                andamento(i + 1, total, alvo ? alvo->first().toString().trimmed() : QString());
            if (repetida.at(i))
                continue;
            // The registry's state of every file counts for the batch's, imported or not.
            if (!reg.status.isEmpty())
                estados << reg.status;
            if (!motivo.at(i).isEmpty()) {
                const QString linha =
                    reg.nomeArquivo.left(LarguraArquivo) + QStringLiteral(": ") + motivo.at(i);
                if (!listados.contains(linha)) {
                    listados.insert(linha);
                    r.recusadas << linha;
                }
                continue;
            }
            if (!alvo) {
                ++r.semRegistro;
                continue;
            }
            MudancaEstado m;
            const QString &numero = numeroDe(i);
            if (!numero.isEmpty()) {
                m.numero = numero;
                m.dataNumero = reg.dataGeracao;
                if (v.limpaErroComNumero)
                    m.erroLote = textoNulo();
                ++r.registrados;
            }
            m.status = reg.status;
            const bool concluido =
                reg.status == QLatin1String("PS") || reg.status == QLatin1String("PR");
            if (!concluido) {
                if (reg.status == QLatin1String("EP")) {
                    ++r.emProcessamento;
                } else {
                    // An entry without error list still replaces an earlier text.
                    const QString texto = textoErroLote(reg).left(LarguraErroLote);
                    m.erroLote = texto.isEmpty() ? textoNulo() : QVariant(texto);
                    ++r.comErro;
                }
            }
            if (reg.status == QLatin1String("PS") && v.movimento != Movimento::Registro) {
                m.concluido = v.movimento;
                m.dataConcluido = hoje;
                m.erroLote = textoNulo();
            }
            gravador.aplica(estado, *alvo, m);
        }
    }

    // The batch row takes the registry's state of the whole file. No row: the batch table
    // stays untouched.
    if (const std::optional<int> idLote = linhaLote(db, v, nomeLote, pedido.nID_Lote)) {
        r.estadoLote = estadoDoLote(estados);
        if (!r.estadoLote.isEmpty())
            gravaStatusLote(db, v.lado->lote, *idLote, r.estadoLote);
        r.loteAtualizado = true;
    }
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
           textoRecusadas(r.recusadas);
}
