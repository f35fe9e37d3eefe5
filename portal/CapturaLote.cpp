#include "portal/CapturaLote.h"

#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Progresso.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int TamanhoErroLote = 2000; // ERRO_LOTE of the record tables

struct Registro
{
    QVariantList chaves;
    QStringList arquivos;
};

} // namespace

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
    const QString nome =
        QFileInfo(QString(arquivoLote).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    Transacao t(db);
    // Table and column names come from the fixed variant table.
    Consulta lote(db,
                  QStringLiteral("SELECT ID_LOTE FROM %1 WHERE %2 = :nome ORDER BY ID_LOTE")
                      .arg(v.tabelaLote, v.colunaLote));
    lote.bind(QStringLiteral(":nome"), nome);
    lote.executa();
    if (!lote.proximo())
        return r;
    r.loteEncontrado = true;
    r.idLote = lote.valor(0).toInt();

    Consulta grava(db,
                   QStringLiteral("UPDATE %1 SET PROTOCOLO = :protocolo, STATUS = :status, "
                                  "DATA_PROCESSAMENTO = :data WHERE ID_LOTE = :id")
                       .arg(v.tabelaLote));
    grava(QStringLiteral(":protocolo"), protocolo)(QStringLiteral(":status"), status)(
        QStringLiteral(":data"), hoje)(QStringLiteral(":id"), r.idLote);
    grava.executa();

    QStringList condicoes;
    for (int i = 0; i < v.colunasIdLote.size(); ++i)
        condicoes << QStringLiteral("%1 = :id%2").arg(v.colunasIdLote[i]).arg(i);
    Consulta registros(db,
                       QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1")
                           .arg(v.chaves.join(QStringLiteral(", ")),
                                v.colunasArquivo.join(QStringLiteral(", ")),
                                v.tabelaRegistro,
                                condicoes.join(QStringLiteral(" OR "))));
    for (int i = 0; i < v.colunasIdLote.size(); ++i)
        registros.bind(QStringLiteral(":id%1").arg(i), r.idLote);
    registros.executa();
    QList<Registro> lista;
    while (registros.proximo()) {
        Registro reg;
        for (int i = 0; i < v.chaves.size(); ++i)
            reg.chaves << registros.valor(i);
        for (int i = 0; i < v.colunasArquivo.size(); ++i)
            reg.arquivos << registros.valor(v.chaves.size() + i).toString();
        lista << reg;
    }

    QStringList chaves;
    for (const QString &c : v.chaves)
        chaves << QStringLiteral("%1 = :%1").arg(c);
    const QString onde = chaves.join(QStringLiteral(" AND "));
    Consulta soStatus(
        db, QStringLiteral("UPDATE %1 SET STATUS = :status WHERE %2").arg(v.tabelaRegistro, onde));
    Consulta comErro(db,
                     QStringLiteral("UPDATE %1 SET STATUS = :status, ERRO_LOTE = :erro WHERE %2")
                         .arg(v.tabelaRegistro, onde));
    const bool rejeitado = status.trimmed() != QLatin1String("EP");
    EtapaProgresso etapa(int(lista.size()), v.tituloProgresso);
    for (int n = 0; n < lista.size(); ++n) {
        const Registro &reg = lista[n];
        etapa.avanca(n + 1,
                     v.prefixoProgresso + reg.chaves.value(0).toString().trimmed() +
                         QStringLiteral(", aguarde..."));
        const QString erro = rejeitado ? erroDoArquivo(elementos, reg.arquivos) : QString();
        Consulta &c = erro.isNull() ? soStatus : comErro;
        c.bind(QStringLiteral(":status"), status);
        if (!erro.isNull()) {
            c.bind(QStringLiteral(":erro"), erro);
            ++r.rejeitados;
        }
        for (int i = 0; i < v.chaves.size(); ++i)
            c.bind(QLatin1Char(':') + v.chaves[i], reg.chaves[i]);
        c.executa();
        ++r.registros;
    }
    t.commit();
    return r;
}
