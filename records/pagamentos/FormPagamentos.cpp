/*
 * Drives the payments (invoicings) screen of one record side: a reference typed or searched is
 * loaded into m_editor, which holds the record's operations, its payments and the current
 * payment's rows. The three grids and the edit boxes are always redrawn from the editor, in a
 * cascade: mostraPagamentos → mostraPagamento → mostraLinhas → mostraLinha → aplicaEstado, so the
 * enabled state follows whatever was last drawn. m_mostrando is raised while widgets are filled
 * from the editor rather than typed. m_pagamentoModificado and m_linhaModificada mark unsaved
 * edits, which salvaPendentes writes or closeEvent discards. Each database step runs inside
 * executaComAviso under the side's unit name, and the screen is only redrawn when that step
 * succeeds.
 */
#include "records/pagamentos/FormPagamentos.h"

#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/funcoes/Chaves.h"
#include "base/janelas/FechamentoForm.h"
#include "base/janelas/FuncoesForm.h"
#include "base/pesquisa/Pesquisa_Chave.h"
#include "base/pesquisa/Pesquisa_Regras.h"
#include "base/pesquisa/uPesquisaX.h"
#include "platform/Ajustes.h"
#include "platform/Ambiente.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/LogArquivo.h"
#include "platform/Mensagens.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Action names passed to executaComAviso for writes and deletions, and the warning for an amount
// that does not parse.
const QString kGravar = QStringLiteral("GRAVAR O REGISTRO NA TABELA");
const QString kExcluir = QStringLiteral("EXCLUIR O REGISTRO DA TABELA");
const QString kValorInvalido = QStringLiteral("Valor inválido!");

// Amounts are held in cents and formatted with two decimal places; an empty optional (a null
// column) shows as blank text rather than zero.
QString textoCentavos(const std::optional<qint64> &v)
{
    return v ? formataDinheiro(formataDecimal(*v, 2)) : QString();
}

// An empty amount is none (null); false when the text is not an amount.
bool leValor(const QLineEdit *e, std::optional<qint64> &valor)
{
    // The value is reset before parsing, so a text that is not an amount leaves it empty as well
    // as returning false; blank text returns true with no value, which is stored as null.
    const QString t = e->text().trimmed();
    valor.reset();
    if (t.isEmpty())
        return true;
    valor = leDecimal(t, 2, SeparadorDecimal::Virgula);
    return valor.has_value();
}

// A new item is made on every call and setItem gives it to the table in place of the old one; the
// default invalid colour keeps the table's normal foreground.
void poeTexto(QTableWidget *g, int linha, int coluna, const QString &texto, const QColor &cor = {})
{
    auto *item = new QTableWidgetItem(texto);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (cor.isValid())
        item->setForeground(cor);
    g->setItem(linha, coluna, item);
}

} // namespace

// modoRetificacao 1 puts the editor in rectification mode and any other value in normal mode.
// m_mantemCaixa is read from the settings once, here, and decides how CalcSaldo compares
// references.
FormPagamentos::FormPagamentos(const LadoLote &lado,
                               const TelaPagamentos &tela,
                               int modoRetificacao,
                               EditorPagamentos::Servicos servicos,
                               QWidget *parent)
    : QWidget(parent)
    , m_lado(lado)
    , m_tela(tela)
    , m_textos(textosPagamento(lado))
    , m_mantemCaixa(Ajustes::mantemCaixaReferencia())
    , m_editor(lado, modoRetificacao == 1, std::move(servicos), bancoConectado())
{
    setObjectName(tela.nomeForm);
    setWindowTitle(tela.titulo);
    // The form is deleted when it closes, so the destructor, which restores the status panel, runs
    // on every close.
    setAttribute(Qt::WA_DeleteOnClose);
    // montaTela must run before anything that touches widgets; reinicia then clears them and sets
    // the initial enabled state from the empty editor.
    montaTela();
    AplicaEstilo(this, sessao().sTipoComp);
    lbRetif_Dados->setVisible(retificacao());
    reinicia();
    edID->setFocus();
}

FormPagamentos::~FormPagamentos()
{
    RestauraPainelStatus();
}

QString FormPagamentos::nome(const QString &prefixo, const QString &sufixo) const
{
    return prefixo + sufixo;
}

// Both keys are consumed (true is returned) even when the action is refused, so the grid never
// handles Insert or Delete itself. For example, in rectification mode Insert on the payment grid
// does nothing and is still eaten.
bool FormPagamentos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        // Insert and Delete in the grids run the panel's actions; rectification mode adds and
        // removes nothing. Where the keys follow the buttons, a disabled button stops its key.
        if (objeto == dbgPagamento || objeto == dbgLinhas) {
            const bool linhas = objeto == dbgLinhas;
            const auto pode = [&](const QPushButton *b) {
                return !retificacao() && (!m_tela.teclasSeguemBotoes || b->isEnabled());
            };
            if (k->key() == Qt::Key_Insert) {
                if (pode(linhas ? btnIncluirLinha : btnIncluir))
                    linhas ? incluirLinha() : incluirPagamento();
                return true;
            }
            if (k->key() == Qt::Key_Delete) {
                if (pode(linhas ? btnExcluirLinha : btnExcluir))
                    linhas ? excluirLinha() : excluirPagamento();
                return true;
            }
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// The editor is emptied first because aplicaEstado, called last, reads its state: with nothing
// loaded almost every control ends up disabled. edID is not cleared here, so the reference typed
// survives a reset.
void FormPagamentos::reinicia()
{
    m_editor.limpa();
    m_pagamentoModificado = m_linhaModificada = false;
    m_mostrando = true;
    for (QTableWidget *t : {dbgOperacao, dbgPagamento, dbgLinhas})
        t->setRowCount(0);
    for (QLineEdit *e : {dbeReferencia,
                         dbeVR_Total,
                         dbeNumero,
                         dtDataRegistro,
                         dbeDocumento,
                         dtData,
                         dbeID_Operacao,
                         dbeValor,
                         dbeExterior})
        e->clear();
    lbVr_Total->setText(QStringLiteral("Valor Total: "));
    lbVr_Pago->setText(m_tela.rotuloValor);
    lbVr_Pago_Ext->setText(m_tela.rotuloExterior);
    m_mostrando = false;
    aplicaEstado();
}

void FormPagamentos::mostraAvisos(const QStringList &avisos)
{
    for (const QString &a : avisos)
        mensagens().aviso(a);
}

// m_tentada keeps the reference tried. If the load throws, the outcome is treated as Vazia, which
// resets the screen without any message (the default branch).
void FormPagamentos::carrega()
{
    const QString ref = edID->text().trimmed();
    m_tentada = ref;
    EditorPagamentos::Carga c = EditorPagamentos::Carga::Vazia;
    const bool ok = executaComAviso(QStringLiteral("CARREGAR O ") + m_lado.sigla,
                                    m_textos.unidade,
                                    [&] { c = m_editor.carrega(ref); });
    if (!ok)
        c = EditorPagamentos::Carga::Vazia;
    if (c != EditorPagamentos::Carga::Carregado) {
        reinicia();
        switch (c) {
        // A reference that is not registered stays in edID so it can be corrected; the two cases
        // below also clear the typed reference.
        case EditorPagamentos::Carga::NaoCadastrado:
            mensagens().aviso(avisoNaoCadastrado(m_lado, ref));
            break;
        case EditorPagamentos::Carga::SemOperacoes:
            mensagens().aviso(avisoSemOperacoes(m_lado, ref));
            edID->clear();
            m_tentada.clear();
            break;
        case EditorPagamentos::Carga::SemRegistrados:
            mensagens().aviso(avisoSemRegistrados(m_lado, ref));
            edID->clear();
            m_tentada.clear();
            break;
        default:
            break;
        }
        edID->setFocus();
        return;
    }
    // A failure computing the balance does not stop the load: the record is still shown, only
    // without the warnings.
    QStringList avisos;
    executaComAviso(QStringLiteral("CALCULAR O SALDO DO ") + m_lado.sigla, m_textos.unidade, [&] {
        avisos = m_editor.calcSaldo();
    });
    m_pagamentoModificado = m_linhaModificada = false;
    m_mostrando = true;
    // edID and m_tentada take the reference as the editor stored it, which may differ from what
    // was typed, for example in letter case.
    edID->setText(m_editor.referencia());
    m_tentada = m_editor.referencia();
    const QString simbolo = m_editor.simboloMoeda();
    lbVr_Total->setText(QStringLiteral("Valor Total: ") + simbolo);
    lbVr_Pago->setText(m_tela.rotuloValor + simbolo);
    lbVr_Pago_Ext->setText(m_tela.rotuloExterior + simbolo);
    dbeVR_Total->setText(formataDinheiro(m_editor.valorTotal()));
    dbeReferencia->setText(m_editor.referenciaCliente());
    m_mostrando = false;
    mostraOperacoes();
    mostraPagamentos();
    // The last operation is made current, and the balance warnings are shown only after every grid
    // is drawn.
    if (dbgOperacao->rowCount() > 0)
        dbgOperacao->setCurrentCell(dbgOperacao->rowCount() - 1, 0);
    mostraAvisos(avisos);
    dbgOperacao->setFocus();
}

void FormPagamentos::pesquisa()
{
    PedidoPesquisa pedido{.tabela = m_lado.registro,
                          .campoChave = m_lado.chave,
                          .opcoes = opcoesPesquisaRegistro(m_lado)};
    // In rectification mode only records whose registry-number column is filled can be found,
    // since only registered records can be rectified.
    if (retificacao())
        pedido.filtro.texto = QStringLiteral("%1 IS NOT NULL AND %1 <> ''").arg(m_lado.numero);
    const QString ref = pesquisaChave(pedido);
    if (ref.isEmpty())
        return;
    edID->setText(ref);
    carrega();
    dbgOperacao->setFocus();
}

void FormPagamentos::mostraOperacoes()
{
    m_mostrando = true;
    // The current row is remembered and restored afterwards only while it still falls inside the
    // redrawn list.
    const int atual = dbgOperacao->currentRow();
    const QList<OperacaoPagamentos> &ops = m_editor.operacoes();
    dbgOperacao->setRowCount(int(ops.size()));
    for (int i = 0; i < ops.size(); ++i) {
        const OperacaoPagamentos &o = ops[i];
        // Amendment operations are drawn in green.
        const QColor cor = o.aditivo ? QColor(Qt::darkGreen) : QColor();
        poeTexto(dbgOperacao, i, 0, QString::number(o.id), cor);
        poeTexto(
            dbgOperacao, i, 1, aplicaMascara(QStringLiteral("9\\.9999\\.99\\.99;0"), o.nbs), cor);
        poeTexto(dbgOperacao, i, 2, o.pais, cor);
        poeTexto(dbgOperacao, i, 3, TextoDaData(o.inicio), cor);
        poeTexto(dbgOperacao, i, 4, TextoDaData(o.conclusao), cor);
        poeTexto(dbgOperacao, i, 5, formataDinheiro(o.valor), cor);
        // The mode of supply by its name ("Transfronteiriço"), as the editors' lists name it.
        const int modo = o.modo.toInt();
        // Modes 1 to 4 are shown by name; any other stored value is shown as its raw text. The
        // balance is formatted from cents, while the operation value is passed through as it
        // comes.
        poeTexto(dbgOperacao,
                 i,
                 6,
                 modo >= 1 && modo <= 4 ? RetTxtModoPrestacao(modo) : o.modo.toString(),
                 cor);
        poeTexto(dbgOperacao, i, 7, aplicaMascara(QStringLiteral("999;0"), o.nrAditivo), cor);
        poeTexto(dbgOperacao, i, 8, formataDinheiro(formataDecimal(o.saldo, 2)), cor);
    }
    if (atual >= 0 && atual < dbgOperacao->rowCount())
        dbgOperacao->setCurrentCell(atual, 0);
    dbgOperacao->resizeColumnsToContents();
    m_mostrando = false;
}

// Does nothing unless a record is loaded. A non-empty reference must match the loaded one,
// case-sensitively only when m_mantemCaixa is set: for example "ab1" matches a loaded "AB1" when
// case is not kept. The calls in this file pass no argument.
void FormPagamentos::CalcSaldo(const QString &referencia)
{
    if (!m_editor.carregado())
        return;
    const QString ref = referencia.trimmed();
    if (!ref.isEmpty() && ref.compare(m_editor.referencia(),
                                      m_mantemCaixa ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
        return;
    QStringList avisos;
    if (!executaComAviso(QStringLiteral("CALCULAR O SALDO DO ") + m_lado.sigla,
                         m_textos.unidade,
                         [&] { avisos = m_editor.calcSaldo(); }))
        return;
    mostraOperacoes();
    mostraAvisos(avisos);
}

// Refuses (returns false) while any payment edit, row edit or new row is pending, so a reload from
// outside never discards typing. The payment is matched by its exact id, with only the argument
// trimmed, and only that payment and its rows are redrawn.
bool FormPagamentos::recarregaPagamento(const QString &idPagamento)
{
    if (!m_editor.carregado() || m_pagamentoModificado || m_linhaModificada ||
        m_editor.temLinhaNova())
        return false;
    const QList<RegistroPagamento> &rs = m_editor.registros();
    const auto it = std::find_if(rs.cbegin(), rs.cend(), [&](const RegistroPagamento &r) {
        return r.id == idPagamento.trimmed();
    });
    if (it == rs.cend())
        return false;
    const int indice = int(it - rs.cbegin());
    if (!executaComAviso(QStringLiteral("CARREGAR O ") + m_lado.siglaPagamento,
                         m_textos.unidade,
                         [&] { m_editor.setAtual(indice); }))
        return false;
    m_mostrando = true;
    dbgPagamento->setCurrentCell(indice, 0);
    m_mostrando = false;
    mostraPagamento();
    return true;
}

// Text that is not a whole number gives false, without asking the editor.
bool FormPagamentos::temOperacao(const QString &numero) const
{
    bool ok = false;
    const int id = numero.trimmed().toInt(&ok);
    return ok && m_editor.indiceOperacao(id) >= 0;
}

void FormPagamentos::mostraPagamentos()
{
    m_mostrando = true;
    const QList<RegistroPagamento> &rs = m_editor.registros();
    dbgPagamento->setRowCount(int(rs.size()));
    for (int i = 0; i < rs.size(); ++i) {
        const RegistroPagamento &r = rs[i];
        QColor cor;
        switch (corPagamento(r)) {
        // A cancelled payment is drawn purple when its cancellation is charged and red when it is
        // not.
        case CorPagamento::CanceladoComCobranca:
            cor = QColor(128, 0, 128);
            break;
        case CorPagamento::CanceladoSemCobranca:
            cor = QColor(Qt::red);
            break;
        case CorPagamento::Normal:
            break;
        }
        poeTexto(dbgPagamento, i, 0, r.documento, cor);
        poeTexto(dbgPagamento, i, 1, TextoDaData(r.data), cor);
        poeTexto(
            dbgPagamento, i, 2, aplicaMascara(QStringLiteral("99\\/9999999999;0"), r.numero), cor);
        poeTexto(dbgPagamento, i, 3, TextoDaData(r.dataRegistro), cor);
        poeTexto(dbgPagamento, i, 4, r.idExterno, cor);
    }
    if (m_editor.atual() >= 0)
        dbgPagamento->setCurrentCell(m_editor.atual(), 0);
    dbgPagamento->resizeColumnsToContents();
    m_mostrando = false;
    mostraPagamento();
}

void FormPagamentos::mostraPagamento()
{
    m_mostrando = true;
    const RegistroPagamento *r = m_editor.registroAtual();
    // With no current payment every box is emptied. m_pagamentoModificado is cleared because the
    // boxes now hold the stored values, and the rows are redrawn starting from the first.
    dbeNumero->setText(r ? aplicaMascara(QStringLiteral("99\\/9999999999;0"), r->numero)
                         : QString());
    dtDataRegistro->setText(r ? TextoDaData(r->dataRegistro) : QString());
    dbeDocumento->setText(r ? r->documento : QString());
    dtData->setText(r ? TextoDaData(r->data) : QString());
    m_pagamentoModificado = false;
    m_mostrando = false;
    mostraLinhas(0);
}

void FormPagamentos::mostraLinhas(int atual)
{
    m_mostrando = true;
    const QList<LinhaPagamento> &ls = m_editor.linhas();
    dbgLinhas->setRowCount(int(ls.size()));
    for (int i = 0; i < ls.size(); ++i) {
        const LinhaPagamento &p = ls[i];
        poeTexto(dbgLinhas, i, 0, QString::number(p.operacao));
        poeTexto(dbgLinhas, i, 1, QString::number(p.numero));
        poeTexto(dbgLinhas, i, 2, textoCentavos(p.valor));
        poeTexto(dbgLinhas, i, 3, textoCentavos(p.exterior));
    }
    if (!ls.isEmpty())
        dbgLinhas->setCurrentCell(std::clamp(atual, 0, int(ls.size()) - 1), 0);
    dbgLinhas->resizeColumnsToContents();
    m_mostrando = false;
    mostraLinha();
}

int FormPagamentos::linhaAtual() const
{
    // Returns -1 when the grid has no current row, or when its row lies beyond the editor's list
    // of rows.
    const int i = dbgLinhas->currentRow();
    return i >= 0 && i < m_editor.linhas().size() ? i : -1;
}

void FormPagamentos::mostraLinha()
{
    m_mostrando = true;
    const int i = linhaAtual();
    const LinhaPagamento *p = i >= 0 ? &m_editor.linhas()[i] : nullptr;
    dbeID_Operacao->setText(p ? QString::number(p->operacao) : QString());
    // The box's modified flag is cleared so that it reflects only typing done after this point.
    dbeID_Operacao->setModified(false);
    dbeValor->setText(p ? textoCentavos(p->valor) : QString());
    dbeExterior->setText(p ? textoCentavos(p->exterior) : QString());
    // A new row counts as modified from the start, so closing the form asks about it even when
    // nothing has been typed.
    m_linhaModificada = p && p->nova;
    m_mostrando = false;
    aplicaEstado();
}

void FormPagamentos::aplicaEstado()
{
    // Every flag is derived from the editor's state and the mode alone, and each builds on the one
    // before: there are no rows without payments and no payments without a loaded record.
    const bool carregado = m_editor.carregado();
    const bool temPagamentos = carregado && !m_editor.registros().isEmpty();
    const bool travado = m_editor.travado();
    const bool temLinhas = temPagamentos && !m_editor.linhas().isEmpty();
    const bool nova = m_editor.temLinhaNova();
    const bool retif = retificacao();

    // Looking up another record and leaving the screen are always possible.
    edID->setEnabled(true);
    btnPesquisa->setEnabled(true);
    btnSair->setEnabled(true);
    dbgOperacao->setEnabled(carregado);
    btnIncluir->setEnabled(carregado && !retif);
    dbgPagamento->setEnabled(temPagamentos);
    // A registered payment is locked in normal mode: only its cancellation, the undo and the
    // charge mark stay open.
    dbeDocumento->setEnabled(temPagamentos && !travado);
    dtData->setEnabled(temPagamentos && !travado);
    btnSalvar->setEnabled(temPagamentos && !travado);
    btnExcluir->setEnabled(temPagamentos && !travado && !retif);
    // Cancelling is not blocked by the lock, because a cancellation applies only to a registered
    // payment.
    btnCancelar->setEnabled(temPagamentos && !retif);
    btnIncluirLinha->setEnabled(temPagamentos && !travado && !retif);
    dbgLinhas->setEnabled(temLinhas);
    // A new row keeps its boxes open even under a lock. In rectification the operation box and row
    // deletion stay closed, while the amounts and saving the row remain available.
    const bool linhaAberta = (temLinhas && !travado) || nova;
    dbeID_Operacao->setEnabled(linhaAberta && !retif);
    dbeValor->setEnabled(linhaAberta);
    dbeExterior->setEnabled(linhaAberta);
    btnSalvarLinha->setEnabled(linhaAberta);
    btnExcluirLinha->setEnabled(linhaAberta && !retif);
}

void FormPagamentos::selecionaPagamento(int indice)
{
    // Selecting the payment that is already current is ignored, so the boxes are not redrawn over
    // whatever has been typed.
    if (indice < 0 || indice == m_editor.atual())
        return;
    m_editor.setAtual(indice);
    m_mostrando = true;
    dbgPagamento->setCurrentCell(indice, 0);
    m_mostrando = false;
    mostraPagamento();
}

void FormPagamentos::selecionaLinha(int indice)
{
    if (indice < 0)
        return;
    m_mostrando = true;
    dbgLinhas->setCurrentCell(indice, 0);
    m_mostrando = false;
    mostraLinha();
    // A stored row whose operation the record no longer has is pointed out each time it
    // becomes current; the balances shown are refreshed (their warnings came with the change
    // that made them).
    const int i = linhaAtual();
    if (i < 0 || m_editor.linhas()[i].nova)
        return;
    const int op = m_editor.linhas()[i].operacao;
    if (m_editor.indiceOperacao(op) < 0) {
        mensagens().erro(QStringLiteral("Operação ") + QString::number(op) +
                         QStringLiteral(" não encontrada!"));
        dbeID_Operacao->setFocus();
    }
    // The warnings returned by calcSaldo are dropped here; only the balances are redrawn.
    if (executaComAviso(QStringLiteral("CALCULAR O SALDO DO ") + m_lado.sigla,
                        m_textos.unidade,
                        [&] { m_editor.calcSaldo(); }))
        mostraOperacoes();
}

void FormPagamentos::selecionaOperacao(int indice)
{
    // An index outside the operation list is ignored.
    if (indice < 0 || indice >= m_editor.operacoes().size())
        return;
    m_mostrando = true;
    dbgOperacao->setCurrentCell(indice, 0);
    m_mostrando = false;
    // While a new row is being typed, moving in the operation list chooses its operation.
    const int i = linhaAtual();
    // The operation is applied only while a new row is current and its operation box is open, so a
    // stored row never changes operation just by moving through the grid.
    if (i >= 0 && m_editor.linhas()[i].nova && dbeID_Operacao->isEnabled()) {
        dbeID_Operacao->setText(QString::number(m_editor.operacoes()[indice].id));
        confereOperacao();
    }
}

// ---- payments --------------------------------------------------------------------------------

void FormPagamentos::incluirPagamento()
{
    if (!m_editor.carregado() || retificacao())
        return;
    // Whether the document is copied into the new payment comes from the side's settings section.
    const bool copia = Ajustes::copiaDocumento(m_textos.secaoCopiaDocumento);
    if (!executaComAviso(kGravar, m_textos.unidade, [&] { m_editor.incluiPagamento(copia); }))
        return;
    mostraPagamentos();
    dbeDocumento->setFocus();
}

bool FormPagamentos::salvarPagamento()
{
    // Returns false on every refusal, which is what lets salvaPendentes stop a close.
    const RegistroPagamento *r = m_editor.registroAtual();
    if (!r)
        return false;
    // The id is copied first so that the status text does not read through r after the write has
    // changed the editor's list.
    const QString id = r->id;
    if (m_editor.travado()) {
        mensagens().aviso(avisoRegistrado(m_lado, id, m_editor.referencia()));
        return false;
    }
    // An invalid typed date is refused before anything is written, and focus returns to the date
    // box.
    const std::optional<QDate> data = DataDigitada(dtData);
    if (!data) {
        mensagens().aviso(TextoDataInvalida);
        dtData->setFocus();
        return false;
    }
    if (!executaComAviso(kGravar, m_textos.unidade, [&] {
            m_editor.gravaPagamento(dbeDocumento->text(), *data);
        }))
        return false;
    mostraPagamentos();
    MostraStatus(nomePagamento(m_lado, id, m_editor.referencia()) +
                 QStringLiteral(" gravado com êxito!"));
    return true;
}

void FormPagamentos::excluirPagamento()
{
    const RegistroPagamento *r = m_editor.registroAtual();
    if (!r || retificacao())
        return;
    const QString id = r->id;
    const QString ref = m_editor.referencia();
    if (m_editor.travado()) {
        mensagens().aviso(avisoRegistrado(m_lado, id, ref));
        return;
    }
    // The question defaults to No, and the deletion is written to EXCLUSAO.LOG only after it
    // succeeds.
    if (mensagens().perguntaComIcone(perguntaExcluirPagamento(m_lado, id, ref),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    if (!executaComAviso(kExcluir, m_textos.unidade, [&] { m_editor.excluiPagamento(); }))
        return;
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                    QStringLiteral("Exclusão de ") + m_lado.siglaPagamento + QStringLiteral(": ") +
                        id);
    mostraPagamentos();
    CalcSaldo();
    MostraStatus(nomePagamento(m_lado, id, ref) + QStringLiteral(" excluído com êxito!"));
}

bool FormPagamentos::cancelarPagamento()
{
    // The button is off in rectification mode; the grid's popup cancels in both modes.
    const RegistroPagamento *r = m_editor.registroAtual();
    if (!r)
        return false;
    const QString id = r->id;
    const QString ref = m_editor.referencia();
    // Only a registered payment can be cancelled; any other gets an error.
    if (!r->registrado()) {
        mensagens().erro(erroNaoRegistrado(m_lado, id, ref));
        return false;
    }
    if (mensagens().perguntaComIcone(perguntaCancelar(m_lado, id, ref),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return r->estaCancelado();
    if (!executaComAviso(QStringLiteral("CANCELAR O ") + m_lado.siglaPagamento,
                         m_textos.unidade,
                         [&] { m_editor.cancela(); }))
        return m_editor.registroAtual() && m_editor.registroAtual()->estaCancelado();
    mostraPagamentos();
    CalcSaldo();
    MostraStatus(nomePagamento(m_lado, id, ref) + QStringLiteral(" cancelado com êxito!"));
    return true;
}

void FormPagamentos::cancelamentoCobranca(bool comCobranca)
{
    if (!m_editor.registroAtual())
        return;
    // The mark belongs to a cancellation: it is set only when the payment ends cancelled, so a
    // refused or declined cancellation of a live payment leaves no mark behind, and the mark of
    // a payment already cancelled can still be switched by answering No. Where the items only
    // mark, the cancellation is "&Cancelar"'s alone and a live payment keeps no mark.
    const bool cancelado =
        m_tela.cobrancaSoMarca ? m_editor.registroAtual()->estaCancelado() : cancelarPagamento();
    if (!cancelado)
        return;
    if (!executaComAviso(QStringLiteral("ALTERAR COBRANÇA DE CANCELAMENTO DO ") +
                             m_lado.siglaPagamento,
                         m_textos.unidade,
                         [&] { m_editor.marcaCobranca(comCobranca); }))
        return;
    mostraPagamentos();
}

void FormPagamentos::desfazerCancelamento()
{
    if (!m_editor.registroAtual())
        return;
    // On success the payments are redrawn (their colours) and the balances recomputed.
    if (!executaComAviso(QStringLiteral("CANCELAR O ") + m_lado.siglaPagamento,
                         m_textos.unidade,
                         [&] { m_editor.desfazCancelamento(); }))
        return;
    mostraPagamentos();
    CalcSaldo();
}

void FormPagamentos::confereData()
{
    // Only a date that parses is checked, against today and the side's limit setting. A future
    // date gets a warning and focus goes back to the box, but the value is kept.
    const bool limita = Ajustes::limitaDataPagamento(m_textos.secaoLimiteData);
    const std::optional<QDate> data = DataDigitada(dtData);
    if (data && dataPagamentoFutura(*data, agora().date(), limita)) {
        mensagens().aviso(m_textos.dataFutura);
        dtData->setFocus();
    }
}

// ---- payment rows ----------------------------------------------------------------------------

void FormPagamentos::incluirLinha()
{
    if (!m_editor.registroAtual() || retificacao())
        return;
    if (m_editor.travado()) {
        mensagens().aviso(
            avisoRegistrado(m_lado, m_editor.registroAtual()->id, m_editor.referencia()));
        return;
    }
    // The new row takes the operation current in the operation grid; with none current nothing is
    // started.
    const int op = dbgOperacao->currentRow();
    if (op < 0 || op >= m_editor.operacoes().size())
        return;
    const int id = m_editor.operacoes()[op].id;
    if (!executaComAviso(kGravar, m_textos.unidade, [&] { m_editor.iniciaLinha(id); }))
        return;
    // The started row is the last in the list. The same operation is then applied to it through
    // escolheOperacao, and the rows are drawn with it current.
    const int nova = int(m_editor.linhas().size()) - 1;
    m_editor.escolheOperacao(nova, id);
    mostraLinhas(nova);
    dbeID_Operacao->setFocus();
}

bool FormPagamentos::confereOperacao()
{
    const int i = linhaAtual();
    if (i < 0)
        return false;
    const QString texto = dbeID_Operacao->text().trimmed();
    bool ok = false;
    const int op = texto.toInt(&ok);
    // Text that is not a number, or an operation the editor rejects, gets the warning and keeps
    // focus in the box.
    if (!ok || !m_editor.escolheOperacao(i, op)) {
        mensagens().aviso(avisoOperacaoNaoCadastrada(m_lado, texto));
        dbeID_Operacao->setFocus();
        return false;
    }
    m_linhaModificada = true;
    const LinhaPagamento &p = m_editor.linhas()[i];
    m_mostrando = true;
    // Only the operation and value cells of the grid are rewritten, not the whole grid. The value
    // box is refilled only for a new row, from the value the editor set for the chosen operation.
    if (p.nova)
        dbeValor->setText(textoCentavos(p.valor));
    poeTexto(dbgLinhas, i, 0, QString::number(p.operacao));
    poeTexto(dbgLinhas, i, 2, textoCentavos(p.valor));
    m_mostrando = false;
    dbeID_Operacao->setModified(false);
    return true;
}

bool FormPagamentos::salvarLinha()
{
    const int i = linhaAtual();
    const RegistroPagamento *r = m_editor.registroAtual();
    if (i < 0 || !r)
        return false;
    const QString id = r->id;
    const QString ref = m_editor.referencia();
    if (m_editor.travado()) {
        mensagens().aviso(avisoRegistrado(m_lado, id, ref));
        return false;
    }
    // The operation is checked again only if its text differs from the row's stored operation.
    if (dbeID_Operacao->text().trimmed() != QString::number(m_editor.linhas()[i].operacao) &&
        !confereOperacao())
        return false;
    std::optional<qint64> valor, exterior;
    // Both amounts are parsed before anything is written; a blank amount stores null.
    if (!leValor(dbeValor, valor)) {
        mensagens().aviso(kValorInvalido);
        dbeValor->setFocus();
        return false;
    }
    if (!leValor(dbeExterior, exterior)) {
        mensagens().aviso(kValorInvalido);
        dbeExterior->setFocus();
        return false;
    }
    // gravaLinha returns the index of the saved row, which is used to keep it current. At -1,
    // mostraLinhas selects the first row and no status is shown.
    int gravada = -1;
    if (!executaComAviso(
            kGravar, m_textos.unidade, [&] { gravada = m_editor.gravaLinha(i, valor, exterior); }))
        return false;
    m_linhaModificada = false;
    mostraLinhas(gravada);
    CalcSaldo();
    if (gravada >= 0)
        MostraStatus(statusLinha(m_lado,
                                 m_editor.linhas()[gravada].numero,
                                 id,
                                 ref,
                                 QStringLiteral("gravado com êxito!")));
    return true;
}

void FormPagamentos::excluirLinha()
{
    const int i = linhaAtual();
    const RegistroPagamento *r = m_editor.registroAtual();
    if (i < 0 || !r || retificacao())
        return;
    // The row is copied by value because deleting it removes it from the editor's list, while its
    // number is still needed for the log and the status.
    const LinhaPagamento p = m_editor.linhas()[i];
    const QString id = r->id;
    const QString ref = m_editor.referencia();
    // A new row is discarded without a question, even on a locked payment, since it was never
    // stored.
    if (p.nova) { // never stored: nothing to ask
        m_editor.descartaLinhaNova();
        mostraLinhas(0);
        return;
    }
    if (m_editor.travado()) {
        mensagens().aviso(avisoRegistrado(m_lado, id, ref));
        return;
    }
    if (mensagens().perguntaComIcone(perguntaExcluirLinha(m_lado, p.numero, id, ref),
                                     Mensagens::Icone::Aviso,
                                     Mensagens::Resposta::Nao) != Mensagens::Resposta::Sim)
        return;
    if (!executaComAviso(kExcluir, m_textos.unidade, [&] { m_editor.excluiLinha(i); }))
        return;
    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                    QStringLiteral("Exclusão de ") + m_textos.linha +
                        QStringLiteral(" Vinculado ao ") + m_lado.siglaPagamento + ' ' + id +
                        QStringLiteral(": ") + QString::number(p.numero));
    mostraLinhas(0);
    CalcSaldo();
    MostraStatus(statusLinha(m_lado, p.numero, id, ref, QStringLiteral("excluído com êxito!")));
}

// ---- closing ---------------------------------------------------------------------------------

bool FormPagamentos::salvaPendentes()
{
    // The payment is saved before the row, and the first failure stops the close with the form
    // still open.
    if (m_pagamentoModificado && !salvarPagamento())
        return false;
    if ((m_linhaModificada || m_editor.temLinhaNova()) && !salvarLinha())
        return false;
    return true;
}

void FormPagamentos::closeEvent(QCloseEvent *evento)
{
    const bool pendente = m_pagamentoModificado || m_linhaModificada || m_editor.temLinhaNova();
    decideFechamento(
        evento,
        pendente,
        [this] { return salvaPendentes(); },
        [this] {
            // Discarding drops the unsaved new row and clears both flags, so nothing remains
            // pending once the form is left.
            m_editor.descartaLinhaNova();
            m_pagamentoModificado = m_linhaModificada = false;
        });
}

#include "moc_FormPagamentos.cpp"
