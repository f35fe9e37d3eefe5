#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM and SIGINT (a service stop, Ctrl+C, the desktop closing the session) end the run in
// order instead of being ignored: the handler only writes a byte to a pipe, and the event loop
// then runs encerra. Installed once per process, before the first window.
class EncerramentoPorSinal : public QObject
{
    Q_OBJECT
public:
    explicit EncerramentoPorSinal(std::function<void()> encerra, QObject *parent = nullptr);
    ~EncerramentoPorSinal() override;

    // True once a signal asked the program to end.
    static bool pedido();

    // The Firebird client puts handlers of its own on both signals at its first attach, which
    // shut every connection down at once, under whatever the program is doing (a query then
    // fails with "connection shutdown" and lands in ERRO.LOG). Called once the database is
    // open, this takes the signals back, so that they end the run in order as well.
    static void retomaSinais();

private:
    void chegou();

    std::function<void()> m_encerra;
    QSocketNotifier *m_aviso = nullptr;
};
