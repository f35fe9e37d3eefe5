#pragma once

// The four-button message box and the questions built on it.

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

class TfrmMensagens : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMensagens(QWidget *parent = nullptr);

    // Shows the box through the message service and returns 0..3 for the button pressed
    // (first to fourth), 3 also when the box is closed. Empty third or fourth captions leave
    // those buttons hidden; an empty picture path means Imagens/get_info.bmp; the icons, when
    // given, become the glyphs of buttons 1 to 4.
    static int Mensagem(const QString &sTitulo,
                        const QString &sTexto,
                        const QString &sBtn1,
                        const QString &sBtn2,
                        const QString &sBtn3 = {},
                        const QString &sBtn4 = {},
                        const QString &sImage = {},
                        const QList<QIcon> &xImg = {});

    // Sets the box up without showing it; the window implementation of the message service
    // calls it. A picture that cannot be loaded is logged and left out.
    void prepara(const QString &titulo,
                 const QString &texto,
                 const QStringList &botoes,
                 const QString &imagem,
                 const QList<QIcon> &glifos = {});
    // 0..3 for the button that closed the box, 3 for the close box or Esc.
    int resposta() const { return m_resposta; }

    QLabel *imgMensagem;
    QLabel *lbMensagem;
    QPushButton *btn1;
    QPushButton *btn2;
    QPushButton *btn3;
    QPushButton *btn4;

    // Glyphs handed from Mensagem to the window implementation for the call in progress.
    static QList<QIcon> glifosPendentes();

private:
    void responde(int resposta);
    int m_resposta = 3;
    class QHBoxLayout *m_botoes;
};

// Left-to-right order of the visible buttons (0..3 for btn1..btn4): btn1, btn2[, btn3][, btn4],
// except that with all four shown the third stands at the far left.
QList<int> ordemBotoes(bool terceiro, bool quarto);

// Free form of TfrmMensagens::Mensagem for callers that do not name the class.
int Mensagem(const QString &sTitulo,
             const QString &sTexto,
             const QString &sBtn1,
             const QString &sBtn2,
             const QString &sBtn3 = {},
             const QString &sBtn4 = {},
             const QString &sImage = {},
             const QList<QIcon> &xImg = {});

// "&Sim", "&Não", "Sim p/ &todos": 0 yes, 1 no, 2 yes to all, 3 closed.
int PerguntaSimTodos(const QString &titulo, const QString &texto);

// The texts of this system break lines with "\r"; the window shows them as line breaks.
QString quebrasDeLinha(const QString &texto);
