// The report layout reader on any text, and the engine on every layout it accepts: reading
// either returns a layout or throws ErroLayout; preparing it over a little data bound under
// every source it names either returns pages or throws Erro, and never crashes.
#include "platform/Erros.h"
#include "reports/motor/Relatorio.h"

#include <QGuiApplication>
#include <QSet>

#include <cstdint>
#include <cstdlib>

namespace {

// Every source the layout reads, with the fields it reads of each.
QHash<QString, QSet<QString>> fontesDo(const Layout &l)
{
    QHash<QString, QSet<QString>> r;
    auto junta = [&](const QList<QPair<QString, QString>> &campos) {
        for (const auto &[f, c] : campos)
            r[f.toUpper()].insert(c.toUpper());
    };
    for (const BandaLayout *b : l.bandas()) {
        if (b->tipo == BandaLayout::Tipo::Dados)
            r[b->fonte.toUpper()];
        for (const ObjetoLayout &o : b->objetos)
            if (o.modelo)
                junta(o.modelo->campos());
        if (b->visivel)
            junta(b->visivel->campos());
        for (const GrupoLayout &g : b->grupos)
            junta(g.expressao->campos());
    }
    return r;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    std::shared_ptr<const Layout> layout;
    try {
        layout = std::make_shared<const Layout>(
            Layout::le(QByteArray(reinterpret_cast<const char *>(dados), qsizetype(tamanho)),
                       QStringLiteral("fuzz.json")));
    } catch (const ErroLayout &) {
        return 0;
    }
    Relatorio r(layout);
    r.setLimiteBandas(5000);
    const auto fontes = fontesDo(*layout);
    for (auto i = fontes.begin(); i != fontes.end(); ++i) {
        LinhasRelatorio l;
        l.campos = QStringList(i.value().begin(), i.value().end());
        l.campos << QStringLiteral("ID");
        for (int n = 0; n < 3; ++n) {
            QVector<QVariant> linha;
            for (int c = 0; c < l.campos.size(); ++c)
                linha << (c % 2 ? QVariant(n * 10 + c) : QVariant(QStringLiteral("x%1").arg(n)));
            l.linhas << linha;
        }
        r.vincula(i.key(), l);
    }
    for (const QString &v : layout->variaveis())
        r.defineVariavel(v, QStringLiteral("v"));
    try {
        const PaginasPreparadas p = r.prepara();
        if (p.quantas() < 1)
            std::abort(); // every run has at least one page
    } catch (const Erro &) {
    }
    return 0;
}
