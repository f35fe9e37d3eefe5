/*
 * Turns error texts that no handler caught into Portuguese messages and shows them. traduzErro
 * scans the pattern table from the top and builds the text for the first phrase it finds. trata
 * uses that text, except when a bad date in a grid's date column is handled by clearing the cell;
 * mostra shows its text as given. Both first pop every override cursor and then pass the text to
 * registraErroLog. AplicacaoPraventum::notify wraps each event delivery, so an exception that
 * reaches the event loop ends in trata or mostra.
 */
#include "app/principal/uVerificaException.h"

#include "app/principal/Principal_Servicos.h"
#include "db/ErroMotor.h"
#include "db/dataset/DataSet.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// The last assertion's file and line, set through TVerificaException; the getters return them
// unchanged until the next set.
QString g_arquivoErro;
int g_linhaErro = 0;

// Text between the first and the second occurrence of the quote character.
QString entreAspas(const QString &m, QChar aspa)
{
    // Example: "Field 'NOME' must have a value" with a single quote gives NOME; without a second
    // quote the result is empty.
    const qsizetype a = m.indexOf(aspa);
    if (a < 0)
        return {};
    const qsizetype b = m.indexOf(aspa, a + 1);
    return b < 0 ? QString() : m.mid(a + 1, b - a - 1);
}

// Column name between "column " and the first ",".
QString colunaDe(const QString &m)
{
    // Seven is the length of "column ". Example: "column NOME, value" gives a = 0 and b = 11, so
    // mid(7, 4) is NOME; a missing part, or a comma before the end of "column ", gives an empty
    // name.
    const qsizetype a = m.indexOf(QLatin1String("column "));
    const qsizetype b = m.indexOf(QLatin1Char(','));
    if (a < 0 || b < a + 7)
        return {};
    return m.mid(a + 7, b - a - 7);
}

// One table row: the phrase, searched without regard to case, and a function that builds the shown
// text from the whole message and the index just past the phrase.
struct Padrao
{
    const char *trecho;
    QString (*texto)(const QString &m, qsizetype fim);
};

// The first phrase found wins, so order decides for a message that holds several phrases, for
// example both "key violation" and "foreign key".
const Padrao g_padroes[] = {
    {"is not a valid date",
     [](const QString &, qsizetype) {
         return QStringLiteral("Data inválida, por favor faça a correção.");
     }},
    {"must have a value",
     [](const QString &m, qsizetype) {
         return QStringLiteral("É obrigatório o preenchimento do campo ") +
                entreAspas(m, QLatin1Char('\'')) + QLatin1Char('.');
     }},
    {"key violation",
     [](const QString &, qsizetype) {
         return QStringLiteral("Houve violação de Chave. Registro já incluido.");
     }},
    {"is not a valid time",
     [](const QString &, qsizetype) {
         return QStringLiteral("Hora inválida, por favor faça a correção.");
     }},
    {"is not a valid float",
     [](const QString &m, qsizetype) {
         return QStringLiteral("O valor ") + entreAspas(m, QLatin1Char('\'')) +
                QStringLiteral(" não é válido.");
     }},
    {"field value required",
     [](const QString &m, qsizetype) {
         return QStringLiteral("Campo ") + colunaDe(m) + QStringLiteral(" deve ser preenchido.");
     }},
    {"attempt to store duplicate value",
     [](const QString &, qsizetype) {
         return QStringLiteral("Não é permitido valor duplicado. ");
     }},
    {"foreign key",
     [](const QString &, qsizetype) {
         return QStringLiteral(
             "Operação não permitida, registro vinculado em outra tabela está faltando.");
     }},
    {"violation of primary or unique key constraint",
     [](const QString &m, qsizetype fim) {
         // The two characters right after the phrase are skipped, and at most 100 characters of
         // the upper-cased message follow the line break.
         return QStringLiteral("Registro Duplicado\r") + m.toUpper().mid(fim + 2, 100);
     }},
    {"must apply updates before refreshing data",
     [](const QString &, qsizetype) {
         return QStringLiteral("É necessário aplicar as alterações antes de atualizar os dados.");
     }},
    {"invalid input value",
     [](const QString &, qsizetype) {
         return QStringLiteral("Valor digitado não é valido conforme a máscara.");
     }},
    // The Firebird server's own wordings for the same two faults.
    {"validation error for column",
     [](const QString &m, qsizetype) {
         // Example: "T"."NOME" loses its quotes and keeps what follows the last dot, NOME; with no
         // dot, lastIndexOf gives -1 and the whole name stays.
         QString c = colunaDe(m).remove(QLatin1Char('"'));
         c = c.mid(c.lastIndexOf(QLatin1Char('.')) + 1);
         return QStringLiteral("Campo ") + c + QStringLiteral(" deve ser preenchido.");
     }},
    {"conversion error from string",
     [](const QString &m, qsizetype) {
         return QStringLiteral("O valor ") + entreAspas(m, QLatin1Char('"')) +
                QStringLiteral(" não é válido.");
     }},
};

// A bad date typed into a date column of a grid: the cell is cleared and Enter is sent, so
// the grid leaves the cell without a message.
bool limpaDataDaGrade()
{
    QWidget *foco = QApplication::focusWidget();
    QAbstractItemView *grade = nullptr;
    // Focus may sit on an editor inside the view, so the walk climbs through the parents to the
    // first item view.
    for (QWidget *w = foco; w && !grade; w = w->parentWidget())
        grade = qobject_cast<QAbstractItemView *>(w);
    if (!grade)
        return false;
    auto *fonte = qobject_cast<DataSource *>(grade->model());
    const QModelIndex i = grade->currentIndex();
    // Only a grid whose model is a DataSource, with a current cell inside the dataset's fields,
    // qualifies; otherwise the message is translated as usual.
    if (!fonte || !fonte->dataSet() || !i.isValid() || i.column() >= fonte->dataSet()->fieldCount())
        return false;
    ClientDataSet &ds = *fonte->dataSet();
    if (ds.definicao(i.column()).tipo != QMetaType::QDate)
        return false;
    // The field is cleared only while a record is being edited or inserted. The Enter is posted in
    // both cases and is handled after control returns to the event loop.
    if (ds.estado() == ClientDataSet::Estado::Editando ||
        ds.estado() == ClientDataSet::Estado::Inserindo)
        ds.campo(i.column()).clear();
    QCoreApplication::postEvent(foco,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    return true;
}

void restauraCursor()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Override cursors stack, so every level is popped; without a GUI application nothing is
        // restored.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace

QString traduzErro(const QString &mensagem)
{
    for (const Padrao &p : g_padroes) {
        const QLatin1String trecho(p.trecho);
        const qsizetype de = mensagem.indexOf(trecho, 0, Qt::CaseInsensitive);
        if (de >= 0)
            return p.texto(mensagem, de + trecho.size());
    }
    return QStringLiteral("Ocorreu o seguinte erro: \r") + mensagem.toUpper();
}

void TVerificaException::setFileErro(const QString &arquivo)
{
    g_arquivoErro = arquivo;
}

void TVerificaException::setLineErro(int linha)
{
    g_linhaErro = linha;
}

QString TVerificaException::fileErro()
{
    return g_arquivoErro;
}

int TVerificaException::lineErro()
{
    return g_linhaErro;
}

void TVerificaException::trata(const QString &mensagem)
{
    restauraCursor();
    QString texto;
    // When the grid takes a bad date, the text stays empty: no box is shown, but registraErroLog
    // still receives the empty text.
    if (!(mensagem.contains(QLatin1String("is not a valid date"), Qt::CaseInsensitive) &&
          limpaDataDaGrade()))
        texto = traduzErro(mensagem);
    if (!texto.isEmpty())
        mensagens().erro(texto);
    registraErroLog(texto);
}

void TVerificaException::mostra(const QString &texto)
{
    restauraCursor();
    mensagens().erro(texto);
    registraErroLog(texto);
}

AplicacaoPraventum::AplicacaoPraventum(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool AplicacaoPraventum::notify(QObject *receptor, QEvent *evento)
{
    try {
        // Catch clauses are tried in order: Abortar is dropped silently, and ErroMotor reaches
        // mostra before the general Erro case.
        return QApplication::notify(receptor, evento);
    } catch (const Abortar &) {
    } catch (const ErroMotor &e) {
        // In the program's words already; the engine's went to ERRO.LOG when it was raised.
        TVerificaException::mostra(e.texto());
    } catch (const Erro &e) {
        TVerificaException::trata(e.texto());
    } catch (const std::exception &e) {
        TVerificaException::trata(QString::fromUtf8(e.what()));
    } catch (...) {
        TVerificaException::trata(QStringLiteral("Unknown error"));
    }
    // Reached only after a caught exception, so the event counts as not handled.
    return false;
}

#include "moc_uVerificaException.cpp"
