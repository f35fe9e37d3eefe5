#pragma once

#include <QSqlDatabase>
#include <QString>

#include <memory>

struct PontosPreparados;

// A savepoint inside the transaction a Transacao guard holds open on the connection. Rolled back
// to on destruction unless libera() was reached. Rolling back to it also lifts the doom that an
// inner Transacao guard which ended without commit() put on the outer transaction while the
// savepoint was open (the unit failed and was undone alone; the rest of the transaction is sound),
// and runs the aoDesfazer callbacks registered since it was set. Throws Erro when no Transacao is
// open on the connection, ErroBanco when the engine refuses (then the transaction is not sound:
// the caller must end the run).
class PontoSalvamento
{
public:
    explicit PontoSalvamento(QSqlDatabase db);
    ~PontoSalvamento();
    PontoSalvamento(const PontoSalvamento &) = delete;
    PontoSalvamento &operator=(const PontoSalvamento &) = delete;

    void libera(); // RELEASE SAVEPOINT ... ONLY: the unit's writes join the transaction
    void desfaz(); // ROLLBACK TO SAVEPOINT, then released; throws ErroBanco when it fails

private:
    enum class Comando { Marca, Libera, Volta };
    void executa(Comando c);

    QSqlDatabase m_db;
    std::weak_ptr<PontosPreparados> m_pontos;
    int m_indice = -1;       // of its name among the transaction's
    quint64 m_transacao = 0; // Transacao::atual when set: the savepoint lives only in it
    bool m_desfeitaAntes = false;
    qsizetype m_avisosAntes = 0;
    bool m_terminado = false;
};
