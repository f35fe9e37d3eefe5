// The expression language of the report layouts on any text: the first line is a display
// format, the rest a text template. Compiling either gives a template or throws ErroLayout;
// evaluating it over rows of every kind of value (nulls in both modes) gives a text or throws
// ErroLayout. Nothing else may escape, crash or recurse without bound.
#include "reports/motor/Expressao.h"
#include "reports/motor/Formatos.h"

#include <QDate>

#include <cstdint>
#include <cstdlib>

namespace {

struct Contexto : ContextoExpressao
{
    bool nulos = false;
    QVariant campo(const QString &fonte, const QString &campo) const override
    {
        switch ((fonte.size() + campo.size()) % 8) {
        case 0:
            return 1234.5;
        case 1:
            return qint64(-9223372036854775807LL - 1);
        case 2:
            return QStringLiteral(" 2412345678 ");
        case 3:
            return QDate(2024, 2, 29);
        case 4:
            return QVariant(QMetaType(QMetaType::Double));
        case 5:
            return QVariant();
        case 6:
            return true;
        default:
            return 1e308;
        }
    }
    QVariant variavel(const QString &nome) const override { return nome; }
    QVariant agregado(int indice) const override
    {
        return indice % 2 ? QVariant() : QVariant(indice * 0.5);
    }
    int pagina() const override { return 1; }
    int totalPaginas() const override { return 3; }
    QDateTime agora() const override { return QDateTime(QDate(2026, 1, 1), QTime(12, 0)); }
    bool converteNulos() const override { return nulos; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QString texto =
        QString::fromUtf8(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    const qsizetype quebra = texto.indexOf(u'\n');
    const FormatoExibicao formato =
        FormatoExibicao::le(quebra < 0 ? QString() : texto.left(quebra));
    const QString modelo = quebra < 0 ? texto : texto.mid(quebra + 1);
    try {
        const ModeloTexto m = ModeloTexto::compila(modelo);
        Contexto c;
        for (const bool nulos : {false, true}) {
            c.nulos = nulos;
            try {
                (void)m.avalia(c, formato);
                for (int i = 0; i < m.agregados().size(); ++i) {
                    AcumuladorAgregado a;
                    a.adiciona(m.argumentoAgregado(i, c));
                    (void)formata(a.valor(), formato);
                }
            } catch (const ErroLayout &) {
            }
        }
        (void)m.campos();
        (void)m.variaveis();
        (void)m.usaTotalPaginas();
    } catch (const ErroLayout &e) {
        if (e.posicao() < -1 || e.posicao() > modelo.size())
            std::abort();
    }
    return 0;
}
