/*
 * Records a portal's answer for one batch file. The batch is found by its file name and gets its
 * protocol and status. Each record line of the batch then gets the new status, plus an error taken
 * from the page when the status rejects the batch. All writes run inside one Transacao, committed
 * only after the last line; the early returns never reach the commit.
 */
#include "portal/CapturaLote.h"

#include "batches/nucleo/EstadoLote.h"
#include "batches/nucleo/LinhaLote.h"
#include "db/Transacao.h"
#include "platform/Progresso.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int TamanhoErroLote = 2000; // ERRO_LOTE of the record tables

} // namespace

// Finds the element whose text equals one of the record's file names, ignoring case and outer
// spaces, and returns the text two elements later. No match gives a null string. A match with
// nothing two places on gives an empty but non-null one, which gravaCaptura still counts as
// rejected.
QString erroDoArquivo(const QList<ElementoPagina> &elementos, const QStringList &arquivos)
{
    for (int i = 0; i < elementos.size(); ++i) {
        const QString texto = elementos[i].texto.toUpper();
        for (const QString &a : arquivos) {
            if (a.trimmed().isEmpty() || texto != a.trimmed().toUpper())
                continue;
            if (i + 2 >= elementos.size())
                return QString(QLatin1String(""));
            return elementos[i + 2].texto.trimmed().left(TamanhoErroLote);
        }
    }
    return {};
}

ResultadoCaptura gravaCaptura(QSqlDatabase db,
                              const VarianteLote &v,
                              const QString &arquivoLote,
                              const QString &protocolo,
                              const QString &status,
                              const QList<ElementoPagina> &elementos,
                              const QDate &hoje)
{
    ResultadoCaptura r;
    // Backslashes become slashes so that fileName also strips Windows folders: C:\x\lote.txt gives
    // lote.txt.
    const QString nome =
        QFileInfo(QString(arquivoLote).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    const EstadoLinha *estado = estadoDaTabela(v.tabelaRegistro);
    Q_ASSERT(estado && estado->chaves == v.chaves);
    if (!estado)
        return r;
    Transacao t(db);
    const std::optional<int> idLote = loteDoNome(db, v.tabelaLote, v.colunaLote, nome);
    if (!idLote)
        return r;
    r.loteEncontrado = true;
    r.idLote = *idLote;
    gravaProtocoloLote(db, v.tabelaLote, r.idLote, protocolo, status, hoje);

    const QList<LinhaDoLote> lista =
        linhasDoLote(db, v.tabelaRegistro, v.chaves, v.colunasIdLote, v.colunasArquivo, r.idLote);
    // Only a rejecting status looks up messages. Otherwise erro stays null, and no line gets
    // erroLote or counts as rejected.
    const bool rejeitado = !loteAcompanhavel(estadoLote(status));
    EtapaProgresso etapa(int(lista.size()), v.tituloProgresso);
    {
        GravadorEstado gravador(db);
        for (int n = 0; n < lista.size(); ++n) {
            const LinhaDoLote &reg = lista[n];
            etapa.avanca(n + 1,
                         v.prefixoProgresso + reg.chave.value(0).toString().trimmed() +
                             QStringLiteral(", aguarde..."));
            QStringList arquivos;
            for (const QVariant &a : reg.valores)
                arquivos << a.toString();
            MudancaEstado m;
            m.status = status;
            if (const QString erro = rejeitado ? erroDoArquivo(elementos, arquivos) : QString();
                !erro.isNull()) {
                m.erroLote = erro;
                ++r.rejeitados;
            }
            gravador.aplica(*estado, reg.chave, m);
            ++r.registros;
        }
    }
    t.commit();
    return r;
}
