/*
 * Hooks handlers for one batch side onto the shared operation, payment and payment-row datasets,
 * so that moving or inserting in them updates the open editor and registration forms.
 * instalaEventos chains each handler after any already set and keeps the chains in one of two
 * slots chosen by the side. cadeiasEventos returns the stored chains only while that slot is
 * marked installed, and retiraEventos clears the slot but leaves the chained handlers in place.
 * The handlers find open forms through formsAbertos and call their slots (atualizaOperacao,
 * recarregaPagamento, temOperacao, CalcSaldo) synchronously through Qt's meta-object system. The
 * guards throw Abortar from the before-insert and before-delete handlers while a registration
 * window is open.
 */
#include "records/eventos/Eventos.h"

#include "base/funcoes/uFunctionsX.h"
#include "base/janelas/FormsAbertos.h"
#include "db/dataset/DataSet.h"
#include "platform/Aviso.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "records/nucleo/Eventos_Regras.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QWidget>

namespace {

// Slot 1 is for a side with venda set, slot 0 for the other.
CadeiasEventos g_cadeias[2];
bool g_instaladas[2] = {false, false};

int indice(const LadoLote &lado)
{
    return lado.venda ? 1 : 0;
}

QString unidade(const LadoLote &lado)
{
    // The error log's unit, chosen by side.
    return lado.venda ? QStringLiteral("uDM3") : QStringLiteral("uDM2");
}

// The current row's value, null when the chain is closed, empty or lacks the column.
QVariant valorAtual(const ClientDataSet &ds, const QString &campo)
{
    // Callers get a null value instead of an error, which toString turns into an empty string.
    if (!ds.ativo() || ds.isEmpty() || !ds.temCampo(campo))
        return {};
    return ds.valor(campo);
}

// Runs after whatever was set on the event before, so a form's own handler keeps working.
void encadeia(ClientDataSet::Evento &evento, ClientDataSet::Evento novo)
{
    // An empty event takes the new handler directly. Otherwise the two are wrapped, and the
    // earlier handler runs first.
    if (!evento) {
        evento = std::move(novo);
        return;
    }
    evento = [antes = std::move(evento), novo = std::move(novo)](ClientDataSet &ds) {
        antes(ds);
        novo(ds);
    };
}

void fecha(QWidget *form, const QStringList &nomes)
{
    // Controls that the form lacks are skipped. This only disables and never enables.
    for (const QString &n : nomes)
        if (QWidget *w = form->findChild<QWidget *>(n))
            w->setEnabled(false);
}

void aoMoverOperacao(const LadoLote &lado, ClientDataSet &ds)
{
    const FormsServidos &f = formsServidos(lado);
    const QList<QWidget *> editores = formsAbertos(f.editorAditivo);
    // Amendment editors take precedence: registration forms are looked up only when no editor is
    // open.
    const QList<QWidget *> registros =
        editores.isEmpty() ? formsAbertos(f.registroAditivo) : QList<QWidget *>{};
    switch (alvoOperacao(!editores.isEmpty(), !registros.isEmpty())) {
    case AlvoOperacao::EditorAditivo: {
        // The editor applies its own lock rules to the operation it is given.
        const QString id = valorAtual(ds, QStringLiteral("ID_OPERACAO")).toString().trimmed();
        for (QWidget *e : editores) {
            // Direct connection: the slot runs inside the scroll event, before the dataset moves
            // on. A form without the slot is passed over silently.
            QMetaObject::invokeMethod(
                e, "atualizaOperacao", Qt::DirectConnection, Q_ARG(QString, id));
            e->update();
        }
        break;
    }
    case AlvoOperacao::RegistroAditivo: {
        // Whether to enable the button is decided from the current row's amendment flag and
        // amendment number.
        const bool habilitado = registrarHabilitado(valorAtual(ds, QStringLiteral("ADITIVO")),
                                                    valorAtual(ds, QStringLiteral("NR_ADITIVO")));
        for (QWidget *r : registros) {
            // A registration form over a list of its own drives its button itself.
            if (r->property("registrarProprio").toBool())
                continue;
            if (QWidget *b = r->findChild<QWidget *>(QStringLiteral("btnRegistrar")))
                b->setEnabled(habilitado);
            r->update();
        }
        break;
    }
    case AlvoOperacao::Nenhum:
        break;
    }
}

void guardaOperacao(const LadoLote &lado)
{
    // Throws out of the before-insert or before-delete handler while the amendment registration
    // window is open.
    if (formAberto(formsServidos(lado).registroAditivo))
        throw Abortar();
}

// While a payment (invoicing) registration window is open no payment is added: the window's
// Insert key is its protocol's.
void guardaPagamento(const LadoLote &lado)
{
    if (formAberto(formsServidos(lado).registroPagamento))
        throw Abortar();
}

// The shared rows of one payment of the record the editor shows.
void recarregaLinhas(const LadoLote &lado,
                     const CadeiasEventos &c,
                     const QString &referencia,
                     const QString &idPagamento)
{
    executaComAviso(
        QStringLiteral("CARREGAR OS DADOS DO ") + lado.siglaPagamento, unidade(lado), [&] {
            // The table is closed before its command and parameters change, then reopened. Rows
            // come ordered by operation and then by line key.
            FechaTabela(*c.dadosPagamento, *c.sqlDadosPagamento);
            c.sqlDadosPagamento->setCommandText(
                QStringLiteral("SELECT * FROM %1 WHERE %2 = :ref AND %3 = :id "
                               "ORDER BY ID_OPERACAO, %4")
                    .arg(lado.dadosPagamento,
                         lado.chave,
                         lado.chavePagamento,
                         lado.chaveLinhaPagamento));
            c.sqlDadosPagamento->limpaParams();
            c.sqlDadosPagamento->setParam(QStringLiteral("ref"), referencia);
            c.sqlDadosPagamento->setParam(QStringLiteral("id"), idPagamento);
            AbreTabela(*c.dadosPagamento, *c.sqlDadosPagamento);
        });
}

void aoMoverPagamento(const LadoLote &lado, ClientDataSet &ds)
{
    const QList<QWidget *> editores = formsAbertos(formsServidos(lado).editorPagamento);
    const CadeiasEventos *c = cadeiasEventos(lado);
    if (editores.isEmpty() || !c)
        return;
    const ControlesPagamento &nomes = controlesPagamento(lado);
    // The payment's key from the current row, empty when the dataset has none.
    const QString id = valorAtual(ds, lado.chavePagamento).toString().trimmed();
    for (QWidget *e : editores) {
        // Stays false unless the editor's slot says it served the payment, so an editor without
        // the slot is never locked here.
        bool servido = false;
        QMetaObject::invokeMethod(e,
                                  "recarregaPagamento",
                                  Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, servido),
                                  Q_ARG(QString, id));
        const auto *ref = e->findChild<QLineEdit *>(nomes.referencia);
        // The rows are reloaded for every editor, whether served or not, using the reference typed
        // in that editor.
        recarregaLinhas(lado, *c, ref ? ref->text().trimmed() : QString(), id);
        // An editor showing another record, or holding typed changes, is left alone. What the
        // payment opens stays the editor's own decision (a registered payment stays locked).
        if (servido)
            fecha(e,
                  fechadosAposPagamento(lado,
                                        c->dadosPagamento->ativo() && !c->dadosPagamento->isEmpty(),
                                        e->property("retificacao").toBool()));
        e->update();
    }
}

void aoMoverLinha(const LadoLote &lado, ClientDataSet &ds)
{
    const QList<QWidget *> editores = formsAbertos(formsServidos(lado).editorPagamento);
    const ControlesPagamento &nomes = controlesPagamento(lado);
    for (QWidget *e : editores) {
        auto *operacao = e->findChild<QLineEdit *>(nomes.operacao);
        const QString numero = operacao ? operacao->text().trimmed() : QString();
        if (!numero.isEmpty()) {
            // Starts true, so an editor without temOperacao raises no error.
            bool existe = true;
            QMetaObject::invokeMethod(e,
                                      "temOperacao",
                                      Qt::DirectConnection,
                                      Q_RETURN_ARG(bool, existe),
                                      Q_ARG(QString, numero));
            if (!existe) {
                mensagens().erro(erroOperacaoNaoEncontrada(numero));
                operacao->setFocus();
            }
        } else {
            // With no operation typed, the controls to close depend on whether the row is being
            // inserted.
            fecha(e,
                  fechadosAposLinha(lado, numero, ds.estado() == ClientDataSet::Estado::Inserindo));
        }
        // Every editor recalculates its balance, whichever branch ran.
        QMetaObject::invokeMethod(e, "CalcSaldo", Qt::DirectConnection, Q_ARG(QString, QString()));
    }
}

} // namespace

void instalaEventos(const LadoLote &lado, const CadeiasEventos &c)
{
    // The handlers keep this pointer, so lado must outlive the installed handlers.
    const LadoLote *l = &lado;
    if (c.operacao) {
        ClientDataSet::Eventos &ev = c.operacao->eventos();
        encadeia(ev.afterScroll, [l](ClientDataSet &ds) { aoMoverOperacao(*l, ds); });
    }
    if (c.operacaoSoGuarda) {
        ClientDataSet::Eventos &ev = c.operacaoSoGuarda->eventos();
        encadeia(ev.beforeInsert, [l](ClientDataSet &) { guardaOperacao(*l); });
        encadeia(ev.beforeDelete, [l](ClientDataSet &) { guardaOperacao(*l); });
    }
    if (c.pagamento)
        encadeia(c.pagamento->eventos().beforeInsert,
                 [l](ClientDataSet &) { guardaPagamento(*l); });
    // The payment's scroll handler needs the row dataset and its query, since it reloads them.
    if (c.pagamento && c.dadosPagamento && c.sqlDadosPagamento)
        encadeia(c.pagamento->eventos().afterScroll,
                 [l](ClientDataSet &ds) { aoMoverPagamento(*l, ds); });
    if (c.dadosPagamento)
        encadeia(c.dadosPagamento->eventos().afterScroll,
                 [l](ClientDataSet &ds) { aoMoverLinha(*l, ds); });
    // A copy of the chains is stored. A second install for the same side replaces the stored copy.
    g_cadeias[indice(lado)] = c;
    g_instaladas[indice(lado)] = true;
}

void retiraEventos(const LadoLote &lado)
{
    // Once cleared, cadeiasEventos returns null, and aoMoverPagamento then does nothing.
    g_cadeias[indice(lado)] = {};
    g_instaladas[indice(lado)] = false;
}

const CadeiasEventos *cadeiasEventos(const LadoLote &lado)
{
    return g_instaladas[indice(lado)] ? &g_cadeias[indice(lado)] : nullptr;
}
