#pragma once

#include "db/Catalogo.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

// The dataset layer. A table is reached through an SQL dataset (the statement), a client
// dataset (the rows in memory, with the provider that applies every change at once) and a
// data source (the item model that grids and bound widgets use):
//     sqlDsUsuario -> cdsUsuario -> dsUsuario
// A caller closes the pair, replaces the statement, opens the pair, reads or edits the client
// dataset; each post or delete is written to the database before the call returns.

class SqlDataSet
{
public:
    explicit SqlDataSet(const QString &conexao = {}, const QString &commandText = {});

    void setConexao(const QString &nomeConexao) { m_conexao = nomeConexao; }
    QString conexao() const { return m_conexao; }
    QSqlDatabase banco() const;

    void setCommandText(const QString &sql);
    QString commandText() const { return m_sql; }

    // Values bound to ":name" placeholders of the statement.
    void setParam(const QString &nome, const QVariant &valor);
    void limpaParams() { m_params.clear(); }
    const QHash<QString, QVariant> &params() const { return m_params; }

    bool ativo() const { return m_ativo; }
    void setAtivo(bool ativo) { m_ativo = ativo; }

private:
    QString m_conexao;
    QString m_sql;
    QHash<QString, QVariant> m_params;
    bool m_ativo = false;
};

// Binds the condition's values into the statement's parameters.
void aplicaParams(SqlDataSet &sql, const CondicaoSql &c);

class ClientDataSet;

// A field of the current row of a client dataset.
class Campo
{
public:
    Campo(ClientDataSet *ds, int indice)
        : m_ds(ds)
        , m_indice(indice)
    {
    }

    QString nome() const;
    QVariant valor() const;
    void setValor(const QVariant &v);
    bool isNull() const;
    void clear() { setValor(QVariant()); }

    QString asString() const;
    int asInteger() const;
    qint64 asInt64() const;
    double asFloat() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    // Exact decimal as an integer at the given scale (2: cents). Never goes through double
    // for NUMERIC columns.
    qint64 asEscalado(int escala = 2) const;

    Campo &operator=(const QVariant &v)
    {
        setValor(v);
        return *this;
    }

private:
    ClientDataSet *m_ds;
    int m_indice;
};

struct DefinicaoCampo
{
    QString nome;
    QMetaType::Type tipo = QMetaType::QString;
    int tamanho = 0; // text width, 0 for none
    int escala = 0;  // decimal places of exact numbers
};

class ClientDataSet : public QObject
{
    Q_OBJECT
public:
    enum class Estado { Inativo, Navegando, Editando, Inserindo };
    // How an update or delete finds its row: by key only, by key plus the old values of the
    // changed columns, or by the old values of all columns.
    enum class ModoAtualizacao { SoChave, WhereChanged, WhereAll };

    using Evento = std::function<void(ClientDataSet &)>;
    using EventoCampo = std::function<void(ClientDataSet &, const QVariant &novo)>;

    struct Eventos
    {
        Evento beforeOpen, afterOpen, beforeClose, afterClose;
        Evento beforeInsert, afterInsert, onNewRecord;
        Evento beforeEdit, afterEdit;
        Evento beforePost, afterPost;
        Evento beforeCancel, afterCancel;
        Evento beforeDelete, afterDelete;
        Evento beforeScroll, afterScroll;
    };

    explicit ClientDataSet(const QString &nome = {}, QObject *parent = nullptr);
    ~ClientDataSet() override;

    QString nome() const { return objectName(); }

    // The provider: statement and update rules. Without one the dataset is an in-memory list.
    void setProvider(SqlDataSet *sql, ModoAtualizacao modo = ModoAtualizacao::WhereChanged);
    SqlDataSet *provider() const { return m_sql; }
    // The table that changes are written to; by default the first table after FROM.
    void setTabelaAtualizacao(const QString &tabela) { m_tabela = tabela.toUpper(); }
    QString tabelaAtualizacao() const;

    // In-memory lists: field definitions, then criaDataSet() opens the empty list.
    void defineCampos(const QList<DefinicaoCampo> &campos);
    void criaDataSet();

    // Master-detail: when the master scrolls, this dataset reopens with the master's values
    // bound to its parameters; a new detail row takes the link values.
    void setMestre(ClientDataSet *mestre, const QList<QPair<QString, QString>> &ligacao);

    void open();
    void close();
    void refresh();
    bool ativo() const { return m_estado != Estado::Inativo; }
    Estado estado() const { return m_estado; }

    int recordCount() const { return int(m_linhas.size()); }
    bool isEmpty() const { return m_linhas.isEmpty(); }
    int linha() const { return m_atual; } // 0-based, -1 when empty
    void setLinha(int linha);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    bool locate(const QString &campo, const QVariant &valor, bool semCaixa = false);

    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void remove();

    int fieldCount() const { return int(m_campos.size()); }
    QStringList nomesCampos() const;
    int indiceCampo(const QString &nome) const; // -1 when missing
    bool temCampo(const QString &nome) const { return indiceCampo(nome) >= 0; }
    const DefinicaoCampo &definicao(int indice) const { return m_campos[indice]; }
    Campo campo(const QString &nome);
    Campo campo(int indice) { return Campo(this, indice); }
    QVariant valor(const QString &nome) const;
    void setValor(const QString &nome, const QVariant &v);

    QVariant valorEm(int linha, int coluna) const;

    // Field events: validation may throw to refuse the value; change runs after it is set.
    void setValidacao(const QString &campo, EventoCampo f);
    void setAoMudar(const QString &campo, EventoCampo f);

    Eventos &eventos() { return m_eventos; }

signals:
    void dadosRecarregados();
    void linhaAlterada(int linha);
    void linhaInserida(int linha);
    void linhaRemovida(int linha);
    void registroAtualMudou(int linha);
    void estadoMudou();

private:
    friend class Campo;
    QVariant valorAtual(int indice) const;
    void gravaValorAtual(int indice, const QVariant &v);
    void preparaNavegacao();
    void disparaScroll(const std::function<void()> &mover);
    void trocaCampos(const QList<DefinicaoCampo> &campos);
    void carregaDoBanco();
    void aplicaInsercao();
    void aplicaAlteracao();
    void aplicaExclusao();
    // Runs an UPDATE or DELETE on the row as it was read, checking that exactly one matched.
    void aplicaNaLinhaOriginal(const QString &comando,
                               QList<QPair<QString, QVariant>> valores,
                               const std::function<bool(int)> &comparaCampo,
                               const QString &textoMaisDeUma);
    // Inside a caller's transaction: reload when it rolls back.
    void registraRecarga();
    void recarregaAposDesfazer();
    void reabreDetalhes();
    void verificaNavegando(const char *operacao) const;
    struct InfoTabela;
    const InfoTabela &infoTabela() const;

    QList<DefinicaoCampo> m_campos;
    QHash<QString, int> m_indices;
    QVector<QVector<QVariant>> m_linhas;
    QVector<QVariant> m_original; // values of the row before edit
    int m_atual = -1;
    bool m_eof = true;
    bool m_bof = true;
    Estado m_estado = Estado::Inativo;
    SqlDataSet *m_sql = nullptr;
    ModoAtualizacao m_modo = ModoAtualizacao::WhereChanged;
    QString m_tabela;
    bool m_emMemoria = false;
    Eventos m_eventos;
    QHash<int, EventoCampo> m_validacoes;
    QHash<int, EventoCampo> m_aoMudar;
    QHash<QString, EventoCampo> m_validacoesPendentes;
    QHash<QString, EventoCampo> m_aoMudarPendentes;
    ClientDataSet *m_mestre = nullptr;
    QList<QPair<QString, QString>> m_ligacao;
    QList<ClientDataSet *> m_detalhes;
    QHash<QString, QSqlQuery> m_preparadas;
    quint64 m_transacaoPreparadas = 0; // Transacao::atual() the statements were prepared under
    quint64 m_recargaRegistrada = 0;   // the transaction that will reload this dataset on rollback
};

// Item model over a client dataset for grids; edits go through the dataset (edit/post).
class DataSource : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSource(ClientDataSet *ds = nullptr, QObject *parent = nullptr);
    void setDataSet(ClientDataSet *ds);
    ClientDataSet *dataSet() const { return m_ds; }

    // Column captions by field name; fields listed in oculto are hidden from views.
    void setTitulo(const QString &campo, const QString &titulo);
    void setFormatador(const QString &campo, std::function<QString(const QVariant &)> f);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void setSomenteLeitura(bool s) { m_somenteLeitura = s; }

private:
    ClientDataSet *m_ds = nullptr;
    QHash<QString, QString> m_titulos;
    QHash<QString, std::function<QString(const QVariant &)>> m_formatadores;
    bool m_somenteLeitura = false;
    QList<QMetaObject::Connection> m_conexoes;
};

// Executes a statement on a private query with bound values; throws ErroBanco on failure.
// Scans and counts use these, never a dataset that a form is bound to.
// It runs in the transaction open when executa() is called. A change executed with none open
// runs in a transaction of its own, so that a failing commit (a unique index over duplicate
// rows) throws too; a SELECT or WITH query stays readable after executa().
class Consulta
{
public:
    explicit Consulta(QSqlDatabase db, const QString &sql = {});
    ~Consulta();
    void prepara(const QString &sql);
    void bind(const QString &nome, const QVariant &valor);
    Consulta &operator()(const QString &nome, const QVariant &valor)
    {
        bind(nome, valor);
        return *this;
    }
    void executa();
    bool proximo();
    QVariant valor(int coluna) const;
    QVariant valor(const QString &nome) const;
    // The rows not read yet, each with its first `colunas` values.
    QList<QVariantList> linhas(int colunas);
    int linhasAfetadas() const;
    // The first column of the first row, or a null value when there is none.
    QVariant escalar();

private:
    void preparaAgora();
    struct Dados;
    // Owned even when the constructor throws (a statement that fails to prepare).
    std::unique_ptr<Dados> d;
};
