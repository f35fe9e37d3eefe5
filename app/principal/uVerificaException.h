#pragma once

#include <QApplication>
#include <QString>

// The last line of defence: whatever a handler did not catch ends here, is turned into
// Portuguese, shown, written to ERRO.LOG, and the interrupted action is abandoned.

// The text shown for an uncaught error message (empty: show nothing). The patterns are the
// dataset layer's and the database server's wordings, tested in order.
QString traduzErro(const QString &mensagem);

class TVerificaException
{
public:
    // The last failed assertion (see uAssertionErro).
    static void setFileErro(const QString &arquivo);
    static void setLineErro(int linha);
    static QString fileErro();
    static int lineErro();

    // The global handler: restores the cursor, shows the translated text (a bad date typed
    // into a date column of a grid clears the cell instead), appends it to ERRO.LOG.
    static void trata(const QString &mensagem);
    // The same for a text already in the program's words (a database conflict or taken key):
    // shown and logged as it is.
    static void mostra(const QString &texto);
};

// The application object: catches what escapes an event handler.
class AplicacaoPraventum : public QApplication
{
    Q_OBJECT
public:
    AplicacaoPraventum(int &argc, char **argv);
    bool notify(QObject *receptor, QEvent *evento) override;
};
