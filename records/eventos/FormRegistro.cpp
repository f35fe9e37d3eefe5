/*
 * Opens a window over one record's amendments (operations) or payments of a side, with its grid
 * bound to the side's shared chain from cadeiasEventos. Two connections keep the grid's current
 * row and the chain's current row together. abre reloads the chain with the rows of the reference
 * typed in the ID field when Enter is pressed. The event filter swallows Insert and Ctrl+Delete in
 * the grid; on a payment grid of a side that is not the sale side, Insert asks for a protocol
 * first. Without installed chains the grid gets no model and abre does nothing.
 */
#include "records/eventos/FormRegistro.h"

#include "base/funcoes/uFunctionsX.h"
#include "db/dataset/DataSet.h"
#include "platform/Aviso.h"
#include "platform/Mensagens.h"
#include "records/eventos/Eventos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Amendment windows are titled by the side's sigla; payment windows are titled by siglaPagamento
// alone.
QString titulo(const LadoLote &lado, FormRegistro::Tipo tipo)
{
    if (tipo == FormRegistro::Tipo::Aditivo)
        return QStringLiteral(" Registro de Aditivo - ") + lado.sigla;
    return QStringLiteral(" Registro de ") + lado.siglaPagamento;
}

} // namespace

FormRegistro::FormRegistro(const LadoLote &lado, Tipo tipo, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_lado(lado)
    , m_tipo(tipo)
{
    // Closing deletes the window. m_lado is a reference, so the LadoLote passed in must outlive
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titulo(lado, tipo));
    // With sigla "X", an amendment window is named "frmX_Aditivo_Registro". The current-row
    // handler drops the first three characters and prefixes 'u', which gives "uX_Aditivo_Registro"
    // as the unit passed to executaComAviso.
    setObjectName(QStringLiteral("frm") + lado.sigla +
                  (tipo == Tipo::Aditivo ? QStringLiteral("_Aditivo")
                                         : QStringLiteral("_") + lado.siglaPagamento) +
                  QStringLiteral("_Registro"));

    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    auto *rotulo = new QLabel(lado.sigla + QStringLiteral(":"), this);
    edID = new QLineEdit(this);
    edID->setObjectName(QStringLiteral("edID_") + lado.sigla);
    rotulo->setBuddy(edID);
    topo->addWidget(rotulo);
    topo->addWidget(edID);
    topo->addStretch();
    raiz->addLayout(topo);

    grade = new QTableView(this);
    grade->setObjectName(tipo == Tipo::Aditivo ? QStringLiteral("dbgOperacao")
                                               : QStringLiteral("dbg") + lado.siglaPagamento);
    grade->horizontalHeader()->setHighlightSections(false);
    grade->installEventFilter(this);
    raiz->addWidget(grade);
    // While the side's data module does not exist there are no chains, and the grid stays empty.
    if (const CadeiasEventos *c = cadeiasEventos(lado)) {
        DataSource *ds = tipo == Tipo::Aditivo ? c->dsOperacao : c->dsPagamento;
        ClientDataSet *cds = tipo == Tipo::Aditivo ? c->operacao : c->pagamento;
        if (ds && cds) {
            // setModel installs the selection model that the next connection uses, so it has to
            // come first.
            grade->setModel(ds);
            // The grid and the chain share one current row: moving in either moves the other,
            // so the chain's events see the row the user is on.
            connect(grade->selectionModel(),
                    &QItemSelectionModel::currentRowChanged,
                    this,
                    [this, cds](const QModelIndex &atual) {
                        // Leaving a row posts what was typed into it.
                        if (atual.isValid() && cds->ativo() && atual.row() != cds->linha())
                            executaComAviso(QStringLiteral("GRAVAR O REGISTRO NA TABELA"),
                                            QLatin1Char('u') + objectName().mid(3),
                                            [&] { cds->setLinha(atual.row()); });
                    });
            // When the chain moves, the grid follows in the same column, or column 0 when it has
            // none. Both handlers skip the row that is already current, so each move stops after
            // one round trip.
            connect(cds, &ClientDataSet::registroAtualMudou, grade, [this, ds](int linha) {
                if (linha >= 0 && linha != grade->currentIndex().row())
                    grade->setCurrentIndex(
                        ds->index(linha, qMax(0, grade->currentIndex().column())));
            });
        }
    }

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    // Only amendment windows get Registrar. It starts disabled and is enabled by code outside this
    // window.
    if (tipo == Tipo::Aditivo) {
        btnRegistrar = new QPushButton(QStringLiteral("&Registrar"), this);
        btnRegistrar->setObjectName(QStringLiteral("btnRegistrar"));
        btnRegistrar->setEnabled(false); // the operation events open it
        botoes->addWidget(btnRegistrar);
    }
    auto *btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    botoes->addWidget(btnSair);
    raiz->addLayout(botoes);

    connect(edID, &QLineEdit::returnPressed, this, [this] { abre(edID->text()); });
    resize(640, 360);
}

// A blank reference, or a side without chains, leaves the chain and the grid untouched.
void FormRegistro::abre(const QString &referencia)
{
    const CadeiasEventos *c = cadeiasEventos(m_lado);
    const QString ref = referencia.trimmed();
    if (!c || ref.isEmpty())
        return;
    const bool aditivo = m_tipo == Tipo::Aditivo;
    SqlDataSet *sql = aditivo ? c->sqlOperacao : c->sqlPagamento;
    ClientDataSet *cds = aditivo ? c->operacao : c->pagamento;
    if (!sql || !cds)
        return;
    edID->setText(ref);
    // The chain is closed before its SQL is replaced. The reference is bound as the ref parameter
    // rather than pasted into the text. Rows are ordered by ID_OPERACAO for amendments and by
    // chavePagamento for payments.
    executaComAviso(QStringLiteral("CARREGAR O ") + m_lado.sigla, QString(), [&] {
        FechaTabela(*cds, *sql);
        sql->setCommandText(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = :ref ORDER BY %3")
                .arg(aditivo ? m_lado.operacao : m_lado.pagamento,
                     m_lado.chave,
                     aditivo ? QStringLiteral("ID_OPERACAO") : m_lado.chavePagamento));
        sql->limpaParams();
        sql->setParam(QStringLiteral("ref"), ref);
        AbreTabela(*cds, *sql);
    });
    // This also runs after a failed load. The ativo check keeps a closed chain from being indexed.
    if (cds->ativo() && !cds->isEmpty())
        grade->setCurrentIndex(grade->model()->index(cds->linha(), 0));
    grade->resizeColumnsToContents();
}

bool FormRegistro::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == grade && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        // Rows come from the registry's answers, never from this grid: no key adds or deletes.
        if (k->key() == Qt::Key_Insert) {
            // Insert is always consumed. Only an accepted prompt replaces m_protocolo, with its
            // text trimmed.
            if (m_tipo == Tipo::Pagamento && !m_lado.venda) {
                QString protocolo;
                if (mensagens().entrada(Mensagens::tituloPadrao(),
                                        QStringLiteral("Informe o Protocolo do RP:"),
                                        protocolo))
                    m_protocolo = protocolo.trimmed();
            }
            return true;
        }
        // Only Ctrl+Delete is swallowed; plain Delete still reaches the grid.
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

#include "moc_FormRegistro.cpp"
