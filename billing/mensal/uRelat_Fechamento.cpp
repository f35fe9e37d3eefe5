/*
 * Builds the monthly closing report form: a client code field with a search button and a read-only
 * name on row 0, then the month, year and buttons that FormMensal lays out. Leaving the code
 * field, or choosing a client in the search, looks the name up and moves the focus to the month.
 * gera checks the month and year, extracts the month's rows for the typed code, builds the
 * workbook and writes it into the workbook folder. It returns the file name, or empty text when
 * nothing was written.
 */
#include "billing/mensal/uRelat_Fechamento.h"

#include "base/dados/uDM.h"
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "billing/nucleo/Relat_Fechamento_Regras.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Shown in the name field when the code is empty or the lookup returns no name; the focus then
// stays where it is.
const QString textoNaoEncontrado = QStringLiteral("<Adquirente / Vendedor não encontrado>");

// Scope guard: the wait notice is shown from construction until the destructor runs, so it also
// ends when the block is left by an exception.
struct AguardeFechamento
{
    AguardeFechamento() { progresso().aguarde(QStringLiteral("Gerando Relatório, Aguarde...")); }
    ~AguardeFechamento() { progresso().fimAguarde(); }
};

} // namespace

TfrmRelat_Fechamento::TfrmRelat_Fechamento(QWidget *parent)
    : FormMensal(QStringLiteral("frmRelat_Fechamento"),
                 QStringLiteral(" Relatório de Fechamento Mensal"),
                 QStringLiteral("uRelat_Fechamento"),
                 parent)
    , edID_Adquirente(CaixaTexto(this, QStringLiteral("edID_Adquirente")))
    , btnPesquisa_Adquirente(new QToolButton(this))
    , edAdquirente(CaixaLeitura(this, QStringLiteral("edAdquirente")))
{
    edID_Adquirente->setToolTip(QStringLiteral("Informe o Adquirente"));
    edID_Adquirente->setMaximumWidth(80);
    btnPesquisa_Adquirente->setObjectName(QStringLiteral("btnPesquisa_Adquirente"));
    BotaoDePesquisa(btnPesquisa_Adquirente);
    btnPesquisa_Adquirente->setToolTip(QStringLiteral("Pesquisar Adquirente"));
    edAdquirente->setToolTip(QStringLiteral("Nome do Adquirente"));
    edAdquirente->setMinimumWidth(300);
    auto *rotulo = new QLabel(QStringLiteral("Adquirente / Vendedor:"), this);
    rotulo->setBuddy(edID_Adquirente);
    grade()->addWidget(rotulo, 0, 0);
    auto *cliente = new QHBoxLayout;
    cliente->addWidget(edID_Adquirente);
    cliente->addWidget(btnPesquisa_Adquirente);
    cliente->addWidget(edAdquirente, 1);
    grade()->addLayout(cliente, 0, 1, 1, 3);
    // Row 0 holds the client, so the month goes on row 1 and the buttons on row 2.
    montaMes(1);
    montaBotoes(2);
    setTabOrder(edID_Adquirente, btnPesquisa_Adquirente);
    setTabOrder(btnPesquisa_Adquirente, cbMes);
    setTabOrder(cbMes, cbAno);
    setTabOrder(cbAno, btnGerar);
    setTabOrder(btnGerar, btnSair);
    connect(edID_Adquirente,
            &QLineEdit::editingFinished,
            this,
            &TfrmRelat_Fechamento::edID_AdquirenteExit);
    connect(btnPesquisa_Adquirente,
            &QToolButton::clicked,
            this,
            &TfrmRelat_Fechamento::btnPesquisa_AdquirenteClick);
    // The fixed size is taken from the size hint once every widget is in the grid, so this must
    // stay the last layout step.
    setFixedSize(sizeHint());
}

void TfrmRelat_Fechamento::edID_AdquirenteExit()
{
    const QString codigo = edID_Adquirente->text().trimmed();
    QString nome;
    // An empty code skips the database, so nome stays empty and the not-found text is shown.
    if (!codigo.isEmpty())
        executaComAviso(QStringLiteral("ABRIR A TABELA"), QStringLiteral("uRelat_Fechamento"), [&] {
            nome = nomeParte(bancoConectado(), codigo);
        });
    if (nome.isEmpty()) {
        edAdquirente->setText(textoNaoEncontrado);
        return;
    }
    edAdquirente->setText(nome);
    // The focus moves to the month only when a name was found.
    cbMes->setFocus();
}

void TfrmRelat_Fechamento::btnPesquisa_AdquirenteClick()
{
    // setText does not emit editingFinished, so the exit handler is called directly to refresh the
    // name.
    edID_Adquirente->setText(pesquisaParte());
    edID_AdquirenteExit();
}

QString TfrmRelat_Fechamento::gera()
{
    // Both combos must hold text; otherwise the user is warned and empty text is returned, meaning
    // no file was written.
    if (cbMes->currentText().trimmed().isEmpty() || cbAno->currentText().trimmed().isEmpty()) {
        mensagens().aviso(
            QStringLiteral("Por favor preencha os parâmetros para geração do Relatório!"));
        cbMes->setFocus();
        return {};
    }
    const int a = ano();
    const int m = mes();
    // The code goes to extraiFechamento as typed and trimmed, even when empty.
    const QString cliente = edID_Adquirente->text().trimmed();
    QString arquivo;
    executaComAviso(QStringLiteral("GERAR O RELATÓRIO"), QStringLiteral("uRelat_Fechamento"), [&] {
        const QString pasta = pastaPlanilha();
        const ResultadoFechamento r =
            montaFechamento(extraiFechamento(bancoConectado(), janelaDoMes(a, m), cliente), a, m);
        const QString nome = nomeArquivoFechamento(a, m);
        // The wait notice covers only the writing and ends when the lambda returns.
        const AguardeFechamento aguarde;
        gravaPlanilhaMontada(r.planilha, pasta + QLatin1Char('/') + nome);
        // Set only after the workbook is written, so a failure inside the guarded block leaves
        // arquivo empty.
        arquivo = nome;
    });
    return arquivo;
}

#include "moc_uRelat_Fechamento.cpp"
