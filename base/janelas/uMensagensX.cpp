/*
 * The four-button message box TfrmMensagens and the helpers around it. Mensagem parks the caller's
 * glyphs in a file-level list for the duration of the call and sends the request through
 * mensagens().mensagem. It then clamps the answer to 0..3. glifosPendentes exposes the parked
 * glyphs. prepara fills title, text, picture and captions, rebuilds the button row in ordemBotoes
 * order and resets the answer to 3. responde records the pressed index and ends the dialog.
 */
#include "base/janelas/uMensagensX.h"

#include "base/funcoes/Logs.h"
#include "platform/Mensagens.h"
#include "platform/PastaPrograma.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Empty outside a Mensagem call.
QList<QIcon> g_glifos;

struct GlifosDaChamada
{
    explicit GlifosDaChamada(const QList<QIcon> &g) { g_glifos = g; }
    // Runs even if the service call throws, so glyphs never leak into a later call.
    ~GlifosDaChamada() { g_glifos.clear(); }
};
} // namespace

QList<int> ordemBotoes(bool terceiro, bool quarto)
{
    // Example: all four shown gives btn3, btn1, btn2, btn4; only a third gives btn1, btn2, btn3.
    if (terceiro && quarto)
        return {2, 0, 1, 3};
    QList<int> ordem{0, 1};
    if (terceiro)
        ordem << 2;
    if (quarto)
        ordem << 3;
    return ordem;
}

QString quebrasDeLinha(const QString &texto)
{
    QString t = texto;
    // "\r\n" is replaced first; otherwise each such pair would become two line breaks ("a\r\nb"
    // ends as "a\nb").
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

TfrmMensagens::TfrmMensagens(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMensagens"));
    imgMensagem = new QLabel(this);
    imgMensagem->setObjectName(QStringLiteral("imgMensagem"));
    imgMensagem->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    lbMensagem = new QLabel(this);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbMensagem->setAlignment(Qt::AlignCenter);
    // Plain text, so any markup characters in a message are shown as typed.
    lbMensagem->setTextFormat(Qt::PlainText);
    lbMensagem->setMinimumWidth(260);

    auto *topo = new QHBoxLayout;
    topo->addWidget(imgMensagem, 0);
    topo->addWidget(lbMensagem, 1);

    QPushButton **botoes[] = {&btn1, &btn2, &btn3, &btn4};
    for (int i = 0; i < 4; ++i) {
        *botoes[i] = new QPushButton(this);
        (*botoes[i])->setObjectName(QStringLiteral("btn%1").arg(i + 1));
        (*botoes[i])->setAutoDefault(false);
        // i is captured by value, so btnN reports N-1.
        connect(*botoes[i], &QPushButton::clicked, this, [this, i] { responde(i); });
    }
    // With autoDefault off on all four, Enter always goes to btn1.
    btn1->setDefault(true);

    m_botoes = new QHBoxLayout;
    auto *principal = new QVBoxLayout(this);
    principal->addLayout(topo, 1);
    principal->addLayout(m_botoes);
}

void TfrmMensagens::prepara(const QString &titulo,
                            const QString &texto,
                            const QStringList &botoes,
                            const QString &imagem,
                            const QList<QIcon> &glifos)
{
    setWindowTitle(titulo);
    lbMensagem->setText(quebrasDeLinha(texto.trimmed()));

    // An empty or blank path falls back to the delivered get_info.bmp.
    const QString caminho = imagem.trimmed().isEmpty()
                                ? caminhoEntregue(QStringLiteral("Imagens/get_info.bmp"))
                                : imagem.trimmed();
    QPixmap figura;
    if (figura.load(caminho)) {
        imgMensagem->setPixmap(figura);
        imgMensagem->show();
    } else {
        // A missing picture must not stop the message from being seen.
        imgMensagem->clear();
        imgMensagem->hide();
        GravaLogArquivo(QStringLiteral("ERRO.LOG"),
                        QStringLiteral("uMensagensX - ERRO: imagem não encontrada: ") +
                            QDir::toNativeSeparators(caminho));
    }

    QPushButton *lista[] = {btn1, btn2, btn3, btn4};
    for (int i = 0; i < 4; ++i) {
        // value(i) yields an empty caption or null icon past the end of a short list. btn1 and
        // btn2 stay visible even when blank.
        lista[i]->setText(botoes.value(i));
        lista[i]->setIcon(glifos.value(i));
    }
    const bool terceiro = !botoes.value(2).isEmpty();
    const bool quarto = !botoes.value(3).isEmpty();
    btn3->setVisible(terceiro);
    btn4->setVisible(quarto);

    while (QLayoutItem *item = m_botoes->takeAt(0))
        delete item; // the buttons themselves stay children of the box
    // A stretch before and after each button spreads them evenly across the row.
    m_botoes->addStretch(1);
    for (const int i : ordemBotoes(terceiro, quarto)) {
        m_botoes->addWidget(lista[i]);
        m_botoes->addStretch(1);
    }
    btn1->setFocus();
    // Stays 3 unless a button is pressed, so the close box or Esc reads as 3.
    m_resposta = 3;
}

void TfrmMensagens::responde(int resposta)
{
    m_resposta = resposta;
    // Button 0 gives Accepted; buttons 1..3 give 11..13, which never collide with Rejected (0).
    // The index itself is read through resposta().
    done(resposta == 0 ? QDialog::Accepted : resposta + 10);
}

QList<QIcon> TfrmMensagens::glifosPendentes()
{
    return g_glifos;
}

int TfrmMensagens::Mensagem(const QString &sTitulo,
                            const QString &sTexto,
                            const QString &sBtn1,
                            const QString &sBtn2,
                            const QString &sBtn3,
                            const QString &sBtn4,
                            const QString &sImage,
                            const QList<QIcon> &xImg)
{
    GlifosDaChamada glifos(xImg);
    const int r = mensagens().mensagem(sTitulo, sTexto, {sBtn1, sBtn2, sBtn3, sBtn4}, sImage);
    // Any other value, such as -1 or 7, becomes 3.
    return (r >= 0 && r <= 3) ? r : 3;
}

int Mensagem(const QString &sTitulo,
             const QString &sTexto,
             const QString &sBtn1,
             const QString &sBtn2,
             const QString &sBtn3,
             const QString &sBtn4,
             const QString &sImage,
             const QList<QIcon> &xImg)
{
    return TfrmMensagens::Mensagem(sTitulo, sTexto, sBtn1, sBtn2, sBtn3, sBtn4, sImage, xImg);
}

int PerguntaSimTodos(const QString &titulo, const QString &texto)
{
    return TfrmMensagens::Mensagem(titulo,
                                   texto,
                                   QStringLiteral("&Sim"),
                                   QStringLiteral("&Não"),
                                   QStringLiteral("Sim p/ &todos"));
}

#include "moc_uMensagensX.cpp"
