#pragma once

// The register pattern without its window: one table, one row on screen at a time, the
// empty / loaded / new states, the inclusion question, save and delete with their audit, the
// export of the table and the key a lookup reselects. Each register form drives one of these.

#include "base/funcoes/FuncoesTexto.h" // soDigitos, for the masked codes of the registers
#include "db/dataset/DataSet.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

// What distinguishes one register: its table and key, how a typed code becomes the key, and
// the texts it shows and writes.
struct DefinicaoCadastro
{
    QString tabela;     // "PAIS"
    QString campoChave; // "ID_PAIS"
    QString tipoLog;    // LOG.TIPO_PROC: "PAIS"
    QString unidade;    // name in the ERRO.LOG line: "uPais"

    QString acaoInclusao;  // "Inclusão de País"
    QString acaoAlteracao; // "Alteração de País"
    QString acaoExclusao;  // "Exclusão de País"

    QString prefixoExclusaoLog; // EXCLUSAO.LOG: "Exclusão de País: " + code
    QString prefixoPergunta;    // "Excluir o País " + code + "\r" + "Confirma Exclusão?"
    QString textoGravado;       // "País gravado com êxito!"
    QString prefixoExcluido;    // "País " + code + suffix
    QString sufixoExcluido;     // " excluído com êxito!"

    QString perguntaInclusao = QStringLiteral("Código não encontrado!\rDeseja incluir?");

    // A loaded row goes into edit mode at once (classifications, texts).
    bool editaAoCarregar = false;
    // The key is the next free number (GeraCod) the register proposes for a new row: when
    // another workstation stored that number first, the new row takes the next free one at
    // save instead of failing on the taken key.
    bool chaveSorteada = false;

    // The key value of a typed code, or a null value when the text is no code of the table.
    // Default: the trimmed text.
    std::function<QVariant(const QString &texto)> chaveDoTexto;
    // A code not found under its key is looked for as typed too (rows stored before the key was
    // shaped, such as a country code kept unpadded); a new row always takes the key.
    bool achaComoDigitado = false;

    // A saved text that names the code ("Serviço X gravado com êxito!"); when set it replaces
    // textoGravado.
    std::function<QString(const QString &codigo)> textoGravadoDe;
    // Rows that belong to the record and go with it, deleted in the same transaction as the
    // record itself. Throws ErroBanco.
    std::function<void(QSqlDatabase db, const QVariant &chave)> excluiDependentes;
    // Why the stored row may not be deleted (other tables use it), empty when it may: the
    // deletion is refused with that text, before the question and again inside its
    // transaction. Throws ErroBanco.
    std::function<QString(QSqlDatabase db, const QVariant &chave)> recusaExclusao;
};

enum class EstadoCadastro { Vazio, Carregado, Novo };

// Text of an integer key column typed by the user: digits only, else null.
QVariant chaveInteira(const QString &texto);
// A -1/0 flag column: yes only when it equals -1 (null and anything else are no).
bool flagSim(const QVariant &valor);
// The column value of a flag: -1 for yes, 0 for no.
inline int valorFlag(bool sim)
{
    return sim ? -1 : 0;
}

class ControleCadastro
{
public:
    // The register works on a statement and rows of its own, so that no other window (a
    // lookup, the text picker, another register) drops its pending changes.
    explicit ControleCadastro(DefinicaoCadastro definicao);
    ~ControleCadastro();
    ControleCadastro(const ControleCadastro &) = delete;
    ControleCadastro &operator=(const ControleCadastro &) = delete;

    const DefinicaoCadastro &definicao() const { return m_def; }
    ClientDataSet &cds() { return m_cds; }
    EstadoCadastro estado() const { return m_estado; }
    // Unsaved work: a new row, or a change made since the row was loaded or saved.
    bool alterado() const;
    // A change the screen holds outside the row (check boxes, radio groups).
    void marcaAlterado() { m_alterado = true; }

    // Empty state: pending changes dropped, one blank row pending.
    void reinicia();

    // Processes a typed code: empty text resets; a stored code loads its row; an unknown one
    // asks the inclusion question (Yes: a new row with the code; No: reset), unless the user
    // already asked for a new row (`incluindo`: Incluir was pressed), which starts it at once.
    // Returns the state.
    EstadoCadastro processaCodigo(const QString &texto, bool incluindo = false);
    // The new state with the key given (a code the register proposes), without the question.
    void novo(const QVariant &chave);

    // Writes a column of the row on screen (entering edit mode when needed).
    void altera(const QString &coluna, const QVariant &valor);
    QVariant valor(const QString &coluna) const;

    // Saves the row on screen: `antes` fills what the screen holds outside the row (flags);
    // then the row is applied, the success text shown, the reselect key stored and the audit
    // row written. Any failure is shown and logged; the row stays pending. True on success.
    bool salva(const std::function<void(ClientDataSet &)> &antes = {});

    // As salva, with the row, its audit row and `depois` (more work of the same save, given the
    // trimmed code) in one transaction: a failure keeps none of them, and the row on screen
    // goes back to the values typed, pending as before.
    bool salvaEmTransacao(const std::function<void(ClientDataSet &)> &antes,
                          const std::function<void(const QString &codigo)> &depois);

    // Deletes the stored row on screen after the question. A row that was never stored (the
    // new state) is simply dropped: the form is reset and nothing is logged. A row the
    // definition's recusaExclusao refuses is kept, its text shown. True when the form was
    // reset (deleted or dropped).
    bool exclui();

    // Exports the whole table to a spreadsheet, in any state.
    void exporta();

    // The key of the row on screen as text (trimmed), empty in the empty state.
    QString codigo() const;

    // True when the LOG holds any row of this register's process type for the code.
    bool temLog(const QString &codigo) const;

private:
    QVariant chave(const QString &texto) const;
    // The code columns of a fixed width (ID_PAIS, ID_MOEDA, ID_ENQUADRAMENTO; CodigosTabela.h)
    // of the row on screen as they are written: padded with zeros ("23" is "023"). In a stored
    // row the key stays as stored, and a code equal to the one loaded but for its padding keeps
    // the loaded value, so the row is neither written nor compared on it.
    void ajustaCodigos();
    // Posts the row on screen (its codes shaped by ajustaCodigos) (see
    // DefinicaoCadastro::chaveSorteada); a new row whose key is taken is refused with a plain text.
    void aplica();
    void abre(const QVariant &chave);

    DefinicaoCadastro m_def;
    SqlDataSet m_sql;
    ClientDataSet m_cds;
    SqlDataSet m_sqlTemp;
    ClientDataSet m_cdsTemp;
    EstadoCadastro m_estado = EstadoCadastro::Vazio;
    bool m_alterado = false;
    // The fixed-width codes of the row being edited as it was read.
    QHash<QString, QVariant> m_codigosLidos;
};
