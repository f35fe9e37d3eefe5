/*
 * Stands in for the message service by recording each box's text in `vistas` instead of showing
 * it. Questions answer their default, the button box returns the button given at construction, and
 * text entry reports a cancel after recording its label. The file and folder choosers record
 * nothing and return an empty string.
 */
#include "tests/testsupport/CaixasPosto.h"

void CaixasPosto::informacao(const QString &texto, const QString &)
{
    vistas << texto;
}

void CaixasPosto::aviso(const QString &texto, const QString &)
{
    vistas << texto;
}

void CaixasPosto::erro(const QString &texto, const QString &)
{
    vistas << texto;
}

Mensagens::Resposta
CaixasPosto::pergunta(const QString &texto, Resposta padrao, const QString &, bool, Icone)
{
    vistas << texto;
    return padrao;
}

int CaixasPosto::mensagem(const QString &,
                          const QString &texto,
                          const QStringList &,
                          const QString &)
{
    vistas << texto;
    return m_botao;
}

void CaixasPosto::listaRecusas(const QString &texto,
                               const QStringList &linhas,
                               Icone,
                               const QString &)
{
    // For example, text "T" with rows "a" and "b" is recorded as "T\na\nb".
    vistas << (QStringList{texto} + linhas).join(QLatin1Char('\n'));
}

bool CaixasPosto::entrada(const QString &, const QString &rotulo, QString &, bool)
{
    vistas << rotulo;
    // Acts as a cancel: `valor` is left untouched.
    return false;
}

QString CaixasPosto::abreArquivo(const QString &, const QString &, const QString &)
{
    // No file is chosen, and the call is not recorded.
    return {};
}

QString CaixasPosto::salvaArquivo(const QString &, const QString &, const QString &)
{
    return {};
}

QString CaixasPosto::escolhePasta(const QString &, const QString &)
{
    return {};
}
