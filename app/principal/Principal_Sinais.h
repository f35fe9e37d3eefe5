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

private:
    void chegou();

    std::function<void()> m_encerra;
    QSocketNotifier *m_aviso = nullptr;
};
