/*
 * Holds what every batch form shares. configuracaoFormLote fills the common part of the
 * configuration. The constructor adds the "&Registrar" action, F5 and the grid's pop-up menu,
 * whose "Retif. Manual" calls the subclass's RetifManual1Click. recolheSobras runs
 * recolheSobrasLote for the side on the first show and on each F5, after the list is read again.
 * linhaAtual and idAtual give the current row and key that the subclasses' actions check, and
 * perguntaDataRetificacao asks for the date of a manual mark.
 */
#include "batches/listas/FormLoteBase.h"

#include "base/dados/uDM.h"
#include "base/janelas/FuncoesForm.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "batches/nucleo/ListaLote.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace {

// Delphi's clSkyBlue: the background of the selected cell.
const QColor FundoSelecionado(0xA6, 0xCA, 0xF0);

} // namespace

FormListaMarcada::Configuracao configuracaoFormLote(const QString &nome,
                                                    const QList<int> &permissoes)
{
    FormListaMarcada::Configuracao c;
    // For nome "Aditivo" this gives the list cdsAditivo and the grid dbgAditivo.
    c.nomeLista = QStringLiteral("cds") + nome;
    c.nomeGrade = QStringLiteral("dbg") + nome;
    c.marca = QStringLiteral("INCLUIR");
    c.nomeBotao = QStringLiteral("btnGerarXML");
    c.legendaBotao = QStringLiteral("&Gerar Lote");
    c.dicaBotao = QStringLiteral("Gerar Lote");
    c.permissoes = permissoes;
    c.rotulosFiltro = false;
    c.legendaSair = QStringLiteral("Sai&r");
    c.dicaSair = QStringLiteral("Fechar a Janela");
    c.fundoSelecionado = FundoSelecionado;
    c.repeteSelecao = true;
    return c;
}

FormLoteBase::FormLoteBase(const FormListaMarcada::Configuracao &c,
                           const LadoLote &lado,
                           const QString &dicaRegistrar,
                           std::function<bool()> registra,
                           const QString &nomeMenu,
                           QWidget *parent)
    : FormListaMarcada(c, parent)
    , m_lado(lado)
{
    // The returned button is kept so btnRegistrarClick can click it as the user would.
    m_registrar = adicionaAcao(QStringLiteral("btnRegistrar"),
                               QStringLiteral("&Registrar"),
                               dicaRegistrar,
                               std::move(registra));

    // F5 reads the list again first, then takes up what a killed run left.
    defineTecla(Qt::Key_F5, [this] {
        recarrega();
        recolheSobras();
    });

    m_menu = new QMenu(this);
    m_menu->setObjectName(nomeMenu);
    QAction *retif = m_menu->addAction(QStringLiteral("Retif. Manual"));
    retif->setObjectName(QStringLiteral("RetifManual1"));
    connect(retif, &QAction::triggered, this, &FormLoteBase::RetifManual1Click);
    grade()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click on a row makes it current before the menu opens, so RetifManual1Click acts on
    // that row. Outside any row, the menu opens on the row already current.
    connect(grade(), &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // While the form is inert, the menu is not shown.
        if (inerte())
            return;
        const QModelIndex i = grade()->indexAt(p);
        if (i.isValid()) {
            lista().setLinha(i.row());
            grade()->selectRow(i.row());
        }
        m_menu->popup(grade()->viewport()->mapToGlobal(p));
    });
}

void FormLoteBase::showEvent(QShowEvent *e)
{
    // m_limpou is set before the base's showEvent runs, so the take-up happens only on the first
    // show, however often the form is shown again.
    const bool primeira = !m_limpou;
    m_limpou = true;
    FormListaMarcada::showEvent(e);
    // What a killed run left: only the run's own work folders are touched.
    if (primeira)
        recolheSobras();
}

void FormLoteBase::recolheSobras()
{
    executaComAviso(QStringLiteral("GERAR O ARQUIVO DE LOTE - ") + m_lado.sigla, {}, [this] {
        recolheSobrasLote(bancoConectado(), m_lado.venda);
    });
}

int FormLoteBase::linhaAtual() const
{
    const ClientDataSet &l = const_cast<FormLoteBase *>(this)->lista();
    if (l.recordCount() == 0)
        return -1;
    // The dataset's row is clamped into range; for example, 7 in a 5-row list gives 4.
    return std::clamp(l.linha(), 0, l.recordCount() - 1);
}

QString FormLoteBase::idAtual() const
{
    const int linha = linhaAtual();
    if (linha < 0)
        return {};
    const ClientDataSet &l = const_cast<FormLoteBase *>(this)->lista();
    // The side's key column is trimmed, so a key made only of blanks counts as empty.
    return l.valorEm(linha, l.indiceCampo(m_lado.chave)).toString().trimmed();
}

void FormLoteBase::btnGerarXMLClick()
{
    // Clicking the button runs the action exactly as a user click would, guards included.
    botaoAcao()->click();
}

void FormLoteBase::btnRegistrarClick()
{
    m_registrar->click();
}

std::optional<QDate> FormLoteBase::perguntaDataRetificacao(const QString &rotulo)
{
    // The box opens with today's date as dd/MM/yyyy, and the user's edit comes back in texto.
    QString texto = agora().date().toString(QStringLiteral("dd/MM/yyyy"));
    if (!mensagens().entrada(Mensagens::tituloPadrao(), rotulo, texto))
        return std::nullopt;
    const std::optional<QDate> data = dataRetificacaoManual(texto);
    if (!data)
        mensagens().erro(TextoDataInvalida);
    return data;
}

#include "moc_FormLoteBase.cpp"
