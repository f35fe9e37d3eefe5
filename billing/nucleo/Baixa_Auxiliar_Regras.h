#pragma once

// The invoice data dialog without its window: one invoice of one client at a time, looked up
// by number, created, dated, saved or deleted, and the invoice handed back to the caller.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

enum class EstadoNotaFiscal {
    Vazia,  // nothing on screen
    Nova,   // a new invoice with its key drawn, not stored yet
    Gravada // a stored invoice (perhaps with unsaved changes)
};

// The kinds of rows that point to an invoice ("RAS", "RP", "RVS", "RF", "Lançamentos"), in that
// order; empty when none does. Throws ErroBanco.
QStringList vinculosDaNF(QSqlDatabase db, qint64 idNF);

// What the controller asks and tells; the dialog shows it.
struct ConversaNotaFiscal
{
    std::function<bool(const QString &texto)> pergunta;         // Yes/No question: true for Yes
    std::function<bool(const QString &texto)> confirmaExclusao; // warning icon: true for Yes
    std::function<void(const QString &texto)> aviso;
    // Runs f; a failure is shown as "OCORREU UM ERRO AO " + acao and logged. True when f ended.
    std::function<bool(const QString &acao, const std::function<void()> &f)> guarda;
};

class ControleNotaFiscal
{
public:
    // `cliente`: the caller's client (ADQ_VEND key); a null value for none. Lookups see only
    // that client's invoices and a save gives the invoice to it.
    ControleNotaFiscal(QSqlDatabase db, QVariant cliente, ConversaNotaFiscal conversa);

    EstadoNotaFiscal estado() const { return m_estado; }
    QVariant cliente() const { return m_cliente; }
    qint64 chave() const { return m_chave; }
    QString numero() const { return m_numero; }
    QDate data() const { return m_data; }
    bool alterada() const { return m_alterada; }

    // Looks the trimmed number up among the client's invoices. Found: shown. Not found: asks
    // "NF <n> não encontrada!\rDeseja incluir?"; Yes starts a new invoice with that number, No
    // leaves nothing on screen. A new invoice started by inclui() just takes a number that is
    // not found. An empty number changes nothing. Lookup errors are thrown.
    EstadoNotaFiscal localiza(const QString &numero);
    // "&Incluir": a new invoice with a drawn key and no number yet.
    void inclui();
    void defineNumero(const QString &numero);
    void defineData(const QDate &data);

    // "&Salvar". Refused with "Informe o número da NF" without a number or a key. A new invoice
    // is stored with VALOR 0.01; a stored one gets its value recomputed (CalcVrNF). The row,
    // the value and the LOG row ("Inclusão de NF" / "Alteração de NF") commit together; a
    // failure goes to the guard (ConversaNotaFiscal::guarda) and keeps the screen as it was. Writes
    // "Nota Fiscal gravada com êxito!" to the status panel. True when saved.
    bool salva();

    // "&Excluir": refused while any row points to the invoice (the message names the kinds of
    // rows); then the question, the deletion, the EXCLUSAO.LOG line and the LOG row with the
    // number. A new invoice not yet stored is simply dropped. True when deleted or dropped.
    bool exclui();

    // Closing: the number of the stored invoice on screen, or empty text (an unsaved new
    // invoice is discarded and nothing is handed back).
    QString numeroAoFechar() const;

private:
    void limpa();
    void carrega(qint64 chave);

    QSqlDatabase m_db;
    QVariant m_cliente;
    ConversaNotaFiscal m_conversa;
    EstadoNotaFiscal m_estado = EstadoNotaFiscal::Vazia;
    qint64 m_chave = 0;
    QString m_numero;
    QString m_numeroGravado;
    QDate m_data;
    bool m_alterada = false;
};
