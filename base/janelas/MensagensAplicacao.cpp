/*
 * Passes each standard box to MensagensJanela after running its text, or the input prompt, through
 * quebrasDeLinha; titles and the entered value go through unchanged. The four-button message is
 * shown on a TfrmMensagens dialog instead of a QMessageBox.
 */
#include "base/janelas/MensagensAplicacao.h"

#include "base/janelas/uMensagensX.h"

#include <QApplication>

void MensagensAplicacao::informacao(const QString &texto, const QString &titulo)
{
    MensagensJanela::informacao(quebrasDeLinha(texto), titulo);
}

void MensagensAplicacao::aviso(const QString &texto, const QString &titulo)
{
    MensagensJanela::aviso(quebrasDeLinha(texto), titulo);
}

void MensagensAplicacao::erro(const QString &texto, const QString &titulo)
{
    MensagensJanela::erro(quebrasDeLinha(texto), titulo);
}

Mensagens::Resposta MensagensAplicacao::pergunta(
    const QString &texto, Resposta padrao, const QString &titulo, bool comCancelar, Icone icone)
{
    return MensagensJanela::pergunta(quebrasDeLinha(texto), padrao, titulo, comCancelar, icone);
}

bool MensagensAplicacao::entrada(const QString &titulo,
                                 const QString &rotulo,
                                 QString &valor,
                                 bool senha)
{
    return MensagensJanela::entrada(titulo, quebrasDeLinha(rotulo), valor, senha);
}

int MensagensAplicacao::mensagem(const QString &titulo,
                                 const QString &texto,
                                 const QStringList &botoes,
                                 const QString &imagem)
{
    // A new window for every message, freed when the call ends, also on an error.
    TfrmMensagens frm(QApplication::activeWindow());
    frm.prepara(titulo, texto, botoes, imagem, TfrmMensagens::glifosPendentes());
    frm.exec();
    // The answer is read after exec returns, while frm still exists.
    return frm.resposta();
}
