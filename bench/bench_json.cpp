// JSON reader on answers of growing size: the time per megabyte must stay flat (linear
// reading). Release build: build-release/bin/bench_json
#include "platform/Json.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

namespace {

// Appends items until the text holds at least `bytes` characters, so it overshoots by up to one
// item; each value is i*7919 modulo 100000, e.g. i=13 gives 102947 % 100000 = "2947.25,". The
// closing "0]" follows the last comma so the array stays valid JSON.
QString numeros(qsizetype bytes)
{
    QString t = QStringLiteral("[");
    for (int i = 0; t.size() < bytes; ++i)
        t += QString::number(i * 7919 % 100000) + QStringLiteral(".25,");
    t += QStringLiteral("0]");
    return t;
}

QString textos(qsizetype bytes)
{
    QString t = QStringLiteral("[");
    while (t.size() < bytes)
        t += QStringLiteral("\"Caf\\u00e9 & A\\u00e7\\u00facar Ltda\",");
    t += QStringLiteral("\"\"]");
    return t;
}

} // namespace

int main()
{
    std::printf("%-8s %10s %10s %12s\n", "kind", "bytes", "ms", "ms per MB");
    for (const auto &[nome, gera] : {std::pair{"numbers", &numeros}, std::pair{"texts", &textos}}) {
        for (qsizetype kb : {64, 256, 1024, 4096}) {
            // Sizes and the per-megabyte figure use t.size(), not kb*1024, because the generator
            // overshoots. Only leJson sits inside the timer.
            const QString t = gera(kb * 1024);
            QElapsedTimer rel;
            rel.start();
            const ValorJson v = leJson(t);
            const double ms = rel.nsecsElapsed() / 1e6;
            std::printf("%-8s %10lld %10.1f %12.1f   (%zu items)\n",
                        nome,
                        static_cast<long long>(t.size()),
                        ms,
                        ms / (double(t.size()) / (1024 * 1024)),
                        v.itens.size());
        }
    }
    return 0;
}
