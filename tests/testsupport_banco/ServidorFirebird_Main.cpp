// servidor_firebird_teste inicia|para <folder>: the ctest fixture steps around the tests that use
// the run's private Firebird server.

#include "tests/testsupport_banco/ServidorFirebird.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly a step name and a folder; anything else prints usage and exits with 2, apart from
    // the 1 of a step that failed.
    if (args.size() != 3 ||
        (args[1] != QLatin1String("inicia") && args[1] != QLatin1String("para"))) {
        std::fprintf(stderr, "usage: servidor_firebird_teste inicia|para <folder>\n");
        return 2;
    }
    try {
        if (args[1] == QLatin1String("inicia")) {
            const ServidorFirebird s = ServidorFirebird::inicia(args[2]);
            // porta is widened to unsigned and pid to long long so they match %u and %lld.
            std::printf("Firebird server on 127.0.0.1/%u, pid %lld\n",
                        unsigned(s.porta),
                        static_cast<long long>(s.pid));
        } else {
            ServidorFirebird::para(args[2]);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
