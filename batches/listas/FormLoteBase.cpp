#include "batches/listas/FormLoteBase.h"

#include "base/janelas/FuncoesForm.h"
#include "batches/nucleo/ListaLote.h"
#include "batches/nucleo/NomesLote.h"
#include "platform/Ambiente.h"
#include "platform/Mensagens.h"

#include <QAction>
#include <QDir>
#include <QFile>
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

void apagaXmlDaPasta(const QString &pasta)
{
    const QDir d(pasta);
    for (const QString &nome :
         d.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        QFile::remove(d.filePath(nome)); // a file that will not go stays, as before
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
    m_registrar = adicionaAcao(QStringLiteral("btnRegistrar"),
                               QStringLiteral("&Registrar"),
                               dicaRegistrar,
                               std::move(registra));

    defineTecla(Qt::Key_F5, [this] {
        recarrega();
        apagaXmlDaPasta(pastaArquivosLote(m_lado.venda));
    });

    m_menu = new QMenu(this);
    m_menu->setObjectName(nomeMenu);
    QAction *retif = m_menu->addAction(QStringLiteral("Retif. Manual"));
    retif->setObjectName(QStringLiteral("RetifManual1"));
    connect(retif, &QAction::triggered, this, &FormLoteBase::RetifManual1Click);
    grade()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grade(), &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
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
    const bool primeira = !m_limpou;
    m_limpou = true;
    FormListaMarcada::showEvent(e);
    // Files of an earlier run that never reached a batch.
    if (primeira)
        apagaXmlDaPasta(pastaArquivosLote(m_lado.venda));
}

int FormLoteBase::linhaAtual() const
{
    const ClientDataSet &l = const_cast<FormLoteBase *>(this)->lista();
    if (l.recordCount() == 0)
        return -1;
    return std::clamp(l.linha(), 0, l.recordCount() - 1);
}

QString FormLoteBase::idAtual() const
{
    const int linha = linhaAtual();
    if (linha < 0)
        return {};
    const ClientDataSet &l = const_cast<FormLoteBase *>(this)->lista();
    return l.valorEm(linha, l.indiceCampo(m_lado.chave)).toString().trimmed();
}

void FormLoteBase::btnGerarXMLClick()
{
    botaoAcao()->click();
}

void FormLoteBase::btnRegistrarClick()
{
    m_registrar->click();
}

std::optional<QDate> FormLoteBase::perguntaDataRetificacao(const QString &rotulo)
{
    QString texto = agora().date().toString(QStringLiteral("dd/MM/yyyy"));
    if (!mensagens().entrada(Mensagens::tituloPadrao(), rotulo, texto))
        return std::nullopt;
    const std::optional<QDate> data = dataRetificacaoManual(texto);
    if (!data)
        mensagens().erro(TextoDataInvalida);
    return data;
}
