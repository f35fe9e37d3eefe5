#pragma once

// The classification panel of the operation pages: the list of the selected operation's
// classifications, the code field with its lookup, and include, save, exclude, "Desfazer
// Exclusão". One widget for the RAS and RVS editors and their amendment editors; the decisions
// are in Enquadramento_Regras.

#include "records/nucleo/Enquadramento_Regras.h"

#include <QGroupBox>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class ModeloEnquadramentos;

class PainelEnquadramento : public QGroupBox
{
    Q_OBJECT
public:
    struct Config
    {
        const LadoLote *lado = &ladoRAS();
        bool retificacao = false; // the editor's mode, fixed when it was opened
        bool aditivo = false;     // the amendment editor: marks and texts of amendments
        QString unidade;          // "uRAS_Dados": the error log's unit
        QString itemMenu = QStringLiteral("Enquadramento1"); // the lookup's Insert
    };
    explicit PainelEnquadramento(const Config &config, QWidget *parent = nullptr);
    ~PainelEnquadramento() override;

    // The operation whose classifications are shown (an empty reference or number 0: none),
    // and the list rebuilt for it.
    void setOperacao(const QString &registro, int operacao);
    void AtualizaEnquad();
    // Locks every control (an amendment operation shown in the record's own editor).
    void setBloqueado(bool bloqueado);

    void incluir();
    void pesquisa();
    // Leaving the code field (or Enter): the description, or the code refused.
    bool confereCodigo();
    bool salvar();
    void excluir();
    void desfazerExclusao();

    const QList<LinhaEnquadramento> &linhas() const;
    // The selected list row, -1 when none.
    int linhaAtual() const;
    void selecionaLinha(int linha);

signals:
    void sair();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    AlvoEnquadramento alvo() const;
    int linhaDoCodigo(const QString &codigo) const;
    void mostraLinha(int linha);
    void limpaCampos();
    QString textoOperacao() const { return QString::number(m_operacao); }

    const Config m_config;
    QString m_registro;
    int m_operacao = 0;
    bool m_bloqueado = false;
    bool m_sincroniza = false;

    ModeloEnquadramentos *m_modelo = nullptr;
    QLineEdit *dbeID_Enquadramento = nullptr;
    QPushButton *btnPesquisa_Enquad = nullptr;
    QLineEdit *edEnquadramento = nullptr;
    QLineEdit *dbeNR_RC = nullptr;
    QTableView *dbgEnquadramento = nullptr;
    QMenu *popEnquad = nullptr;
    QAction *DesfazerExclusao = nullptr;
    QPushButton *btnIncluir_Enquad = nullptr;
    QPushButton *btnSalvar_Enquad = nullptr;
    QPushButton *btnExcluir_Enquad = nullptr;
    QPushButton *btnSair_Enquad = nullptr;
};
