/*
 * Turns SIGTERM and SIGINT into a call on the event loop. The handler sets a flag and writes one
 * byte to a non-blocking pipe. A socket notifier on the read end wakes chegou, which empties the
 * pipe and runs encerra. The pipe belongs to the whole process and is created once; retomaSinais
 * puts the handler back after other code replaces it.
 */
#include "app/principal/Principal_Sinais.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Read and write ends of the pipe; both stay -1 until the first pipe2 succeeds.
int g_canal[2] = {-1, -1};
std::atomic<bool> g_pedido{false};

// Runs in the signal's context: only async-signal-safe calls.
extern "C" void aoSinal(int)
{
    // The flag is set before the write, so pedido still reports the request when the pipe is full.
    // errno is saved and restored because write may change it under the interrupted code.
    g_pedido.store(true);
    const int erroAnterior = errno;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_canal[1], &c, 1);
    errno = erroAnterior;
}

void instala(void (*tratador)(int))
{
    struct sigaction sa = {};
    sa.sa_handler = tratador;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART lets system calls cut short by the signal resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

} // namespace

EncerramentoPorSinal::EncerramentoPorSinal(std::function<void()> encerra, QObject *parent)
    : QObject(parent)
    , m_encerra(std::move(encerra))
{
    if (g_canal[0] < 0 && ::pipe2(g_canal, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // without the pipe the default action (the end of the process) stays
    m_aviso = new QSocketNotifier(g_canal[0], QSocketNotifier::Read, this);
    connect(m_aviso, &QSocketNotifier::activated, this, &EncerramentoPorSinal::chegou);
    instala(aoSinal);
}

EncerramentoPorSinal::~EncerramentoPorSinal()
{
    // Only an object that built the notifier installed the handler, so only such an object
    // restores the default action.
    if (m_aviso)
        instala(SIG_DFL);
}

void EncerramentoPorSinal::retomaSinais()
{
    if (g_canal[0] >= 0)
        instala(aoSinal);
}

bool EncerramentoPorSinal::pedido()
{
    return g_pedido.load();
}

void EncerramentoPorSinal::chegou()
{
    char lixo[64];
    // The read end is non-blocking, so the loop empties every queued byte and stops when nothing
    // is left. Several signals that arrive together lead to one call of encerra.
    while (::read(g_canal[0], lixo, sizeof lixo) > 0) {
    }
    if (m_encerra)
        m_encerra();
}

#include "moc_Principal_Sinais.cpp"
