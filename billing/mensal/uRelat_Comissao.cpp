/*
 * Builds the monthly commission report form on FormMensal: seven read-only boxes show the
 * commission configuration, read once at construction. gera() checks that three amounts are
 * filled, finds the invoices paid in the chosen month and assembles the result from the values
 * read back from the boxes. It writes the workbook into the Planilha folder and returns only the
 * file name, which the base class joins with that folder for its closing message.
 */
#include "billing/mensal/uRelat_Comissao.h"

#include "base/dados/uDM.h"
#include "base/janelas/FuncoesForm.h"
#include "billing/nucleo/Config_Comissao_Regras.h"
#include "billing/nucleo/Relat_Comissao_Regras.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Mensagens.h"
#include "platform/Progresso.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

struct Parametro
{
    const char *nome;
    const char *rotulo;
    const char *dica;
};

// In the order of camposComissao().
const Parametro parametrosTela[] = {
    {"edLancamentos", "Lançamento:", "Valor de Lançamento"},
    {"edHomologacao", "Homologação:", "Valor de Homologação"},
    {"edDespesa_Mensal", "Despesa Mensal:", "Valor da Despesa Mensal"},
    {"edBanco_Dados", "Banco de Dados:", "Valor de Banco de Dados"},
    {"edPerc_Operador", "% Operador:", "% de Comissão do Operador"},
    {"edPerc_Gestor1", "% Gestor 1:", "% de Comissão do Gestor 1"},
    {"edPerc_Gestor2", "% Gestor 2:", "% de Comissão do Gestor 2"},
};

// The please-wait display while the workbook is written, closed however that ends.
struct Aguarde
{
    // The constructor opens the wait display and the destructor closes it, so a throw during the
    // write still closes it.
    Aguarde() { progresso().aguarde(QStringLiteral("Gerando Relatório, Aguarde...")); }
    ~Aguarde() { progresso().fimAguarde(); }
};

double valorDaCaixa(const QLineEdit *e)
{
    const std::optional<QVariant> v = valorComissaoDoTexto(e->text(), 2);
    // Text that doesn't parse, or parses to a null value, counts as 0.0.
    return v && !v->isNull() ? v->toDouble() : 0.0;
}

} // namespace

TfrmRelat_Comissao::TfrmRelat_Comissao(QWidget *parent)
    : FormMensal(QStringLiteral("frmRelat_Comissao"),
                 QStringLiteral(" Relatório Mensal de Comissões"),
                 QStringLiteral("uRelat_Comissao"),
                 parent)
{
    // Must stay in the order of parametrosTela and camposComissao(); the loops below pair them by
    // index up to 7.
    QLineEdit **caixas[] = {&edLancamentos,
                            &edHomologacao,
                            &edDespesa_Mensal,
                            &edBanco_Dados,
                            &edPerc_Operador,
                            &edPerc_Gestor1,
                            &edPerc_Gestor2};
    for (int i = 0; i < 7; ++i) {
        // They show the configuration (edited in its own form): the focus passes them by.
        QLineEdit *e = CaixaLeitura(this, QLatin1String(parametrosTela[i].nome));
        e->setToolTip(QString::fromUtf8(parametrosTela[i].dica));
        e->setAlignment(Qt::AlignRight);
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) +
                           12);
        *caixas[i] = e;
        auto *rotulo = new QLabel(QString::fromUtf8(parametrosTela[i].rotulo), this);
        rotulo->setBuddy(e);
        // Amounts on the left, the three percentages on the right.
        const int linha = i < 4 ? i : i - 4;
        const int coluna = i < 4 ? 0 : 2;
        grade()->addWidget(rotulo, linha + 1, coluna);
        grade()->addWidget(e, linha + 1, coluna + 1);
    }
    montaMes(0);
    montaBotoes(5);
    // Only the month, the year and the buttons are chained, matching the boxes the focus passes
    // by.
    setTabOrder(cbMes, cbAno);
    setTabOrder(cbAno, btnGerar);
    setTabOrder(btnGerar, btnSair);

    QVariantList valores;
    executaComAviso(QStringLiteral("ABRIR A TABELA"), QStringLiteral("uRelat_Comissao"), [&] {
        valores = leValoresComissao(bancoConectado());
    });
    // An empty value shows as 0,00 and counts as 0.
    for (int i = 0; i < 7; ++i) {
        // When the read fails or returns fewer than seven values, the missing ones are treated as
        // null and show 0,00.
        const QVariant v = i < valores.size() ? valores[i] : QVariant();
        (*caixas[i])->setText(v.isNull() ? formataDecimalAgrupado(0, 2) : textoComissao(v));
    }
    // Fixing the size after the texts are set makes the window fit the filled boxes.
    setFixedSize(sizeHint());
}

ParametrosComissao TfrmRelat_Comissao::parametros() const
{
    ParametrosComissao p;
    // The values come back from the displayed text, so the report uses exactly what is on screen.
    p.vrLcto = valorDaCaixa(edLancamentos);
    p.vrHomologacao = valorDaCaixa(edHomologacao);
    p.vrDespesa = valorDaCaixa(edDespesa_Mensal);
    p.vrBd = valorDaCaixa(edBanco_Dados);
    p.percOperador = valorDaCaixa(edPerc_Operador);
    p.percGestor1 = valorDaCaixa(edPerc_Gestor1);
    p.percGestor2 = valorDaCaixa(edPerc_Gestor2);
    return p;
}

QString TfrmRelat_Comissao::gera()
{
    if (edLancamentos->text().trimmed().isEmpty() || edDespesa_Mensal->text().trimmed().isEmpty() ||
        edBanco_Dados->text().trimmed().isEmpty()) {
        mensagens().aviso(
            QStringLiteral("Por favor preencha os parâmetros para geração do Relatório!"));
        edLancamentos->setFocus();
        return {};
    }
    const int a = ano();
    const int m = mes();
    QString arquivo;
    executaComAviso(QStringLiteral("GERAR O RELATÓRIO"), QStringLiteral("uRelat_Comissao"), [&] {
        // The folder is made first, so a failure to create it aborts the run before any query.
        const QString pasta = pastaPlanilha();
        QSqlDatabase db = bancoConectado();
        const QList<qint64> notas = notasDoMes(db, janelaDoMes(a, m));
        if (notas.isEmpty()) {
            mensagens().aviso(QStringLiteral("Não há NF´s pagas no período selecionado!"));
            return;
        }
        const std::optional<ResultadoComissao> r =
            montaComissao(extraiComissao(db, notas), parametros(), a, m);
        // An empty result means no charged process in the period, a different case from no paid
        // invoices.
        if (!r) {
            mensagens().aviso(QStringLiteral("Nenhum processo cobrado no período"));
            return;
        }
        const QString nome = nomeArquivoComissao(a, m);
        const Aguarde aguarde;
        gravaPlanilhaMontada(r->planilha, pasta + QLatin1Char('/') + nome);
        // The name is set only after the write returns, so any earlier exit leaves it empty and
        // the base class shows no closing message.
        arquivo = nome;
    });
    return arquivo;
}

#include "moc_uRelat_Comissao.cpp"
