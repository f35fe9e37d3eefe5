#pragma once

// The workstation processes of a concurrency test, each a program built on rodaPosto
// (tests/testsupport/Posto.h): started with its arguments, waited for at the common start (the
// line "pronto"), let go, waited for at its end. A workstation that does not reach its start or
// its end within the deadline (far beyond a normal run), or ends with another code than 0, fails
// the test with what it wrote on its error output. Its results file is read back by lines.

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

class QProcess;

class PostosTeste
{
public:
    explicit PostosTeste(std::chrono::minutes prazo = std::chrono::minutes(4));
    ~PostosTeste();
    PostosTeste(const PostosTeste &) = delete;
    PostosTeste &operator=(const PostosTeste &) = delete;

    // One more workstation: `programa` with `args`, its error output written to `erros`.
    void inicia(const QString &programa,
                const QStringList &args,
                const QProcessEnvironment &ambiente,
                const QString &erros);
    int quantos() const { return int(m_postos.size()); }

    // Every workstation at its start (each connected, or at whatever it does before it).
    void esperaProntos();
    // Workstation i goes on; larga() lets all go at once.
    void larga(int i);
    void larga();
    // Workstation i (every one) waited for to its end.
    void termina(int i);
    void termina();

    // The lines of a results file.
    static QStringList linhas(const QString &arquivo);

private:
    struct Posto;
    std::string erros(int i) const;

    QDeadlineTimer m_prazo;
    std::vector<std::unique_ptr<Posto>> m_postos;
};
