/*
 * Builds the stored-text register window: an integer code with its lookup button, a short
 * description, and a memo bound to DESCRICAO. Incluir clears the window, asks GeraCod for the next
 * code of TEXTO, writes it into the code field and runs it through processaCodigo as if it had
 * been typed.
 */
#include "registers/textos/uTexto.h"

#include "base/funcoes/Chaves.h"
#include "registers/textos/Texto_Regras.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

TfrmTexto::TfrmTexto(QWidget *parent)
    : FormCadastro(definicaoTexto(), parent)
    , dbeID_Texto(criaCampo(this, "dbeID_Texto", 8))
    , btnPesquisa(criaBotaoPesquisa(this, "btnPesquisa"))
    , dbeDescr_Res(criaCampo(this, "dbeDescr_Res", 40))
    , dbmDescricao(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmTexto"));
    setWindowTitle(QStringLiteral(" Cadastro de Textos"));
    // The key is an INTEGER column.
    dbeID_Texto->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this));
    dbeDescr_Res->setMaxLength(100);
    dbmDescricao->setObjectName(QStringLiteral("dbmDescricao"));
    dbmDescricao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control instead of typing a tab character into the text.
    dbmDescricao->setTabChangesFocus(true);

    QGridLayout *grade = montaJanela(dbeID_Texto, btnPesquisa);
    grade->addWidget(new QLabel(QStringLiteral("Descr. Resumida:"), this), 1, 0);
    grade->addWidget(dbeDescr_Res, 1, 1);
    // The memo spans both columns under the two fields.
    grade->addWidget(dbmDescricao, 2, 0, 1, 2);
    grade->setRowStretch(2, 1);
    resize(640, 360);

    defineCodigo(dbeID_Texto, btnPesquisa, dbeDescr_Res);
    liga(dbeDescr_Res, QStringLiteral("DESCR_RES"));
    liga(dbmDescricao, QStringLiteral("DESCRICAO"));
    aplicaEstilo();
}

PedidoPesquisa TfrmTexto::pedidoPesquisa() const
{
    return pesquisaTexto();
}

void TfrmTexto::btnIncluirClick()
{
    // Clears first, so the proposed code lands in an empty window.
    reinicia();
    const int proximo = GeraCod(QStringLiteral("TEXTO"), QStringLiteral("ID_TEXTO"));
    dbeID_Texto->setText(QString::number(proximo));
    processaCodigo(dbeID_Texto->text(), false);
}

#include "moc_uTexto.cpp"
