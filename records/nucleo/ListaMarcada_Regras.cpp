/*
 * Ticks, counts and reorders the rows of a ClientDataSet, finding each column by name through
 * indiceCampo. When a column is missing, the counters return 0 or an empty list and the markers
 * change nothing. Reads use valorEm by row index without moving the cursor. Writes move to the
 * row, then edit, set and post it. ordenaLista copies every row out, sorts the copies, recreates
 * the dataset and appends the rows back. comBarra is a text helper for showing a number with a
 * slash.
 */
#include "records/nucleo/ListaMarcada_Regras.h"

#include "platform/Decimal.h"

#include <algorithm>

int contaMarcadas(const ClientDataSet &lista, const QString &coluna)
{
    const int c = lista.indiceCampo(coluna);
    if (c < 0)
        return 0;
    int n = 0;
    for (int i = 0; i < lista.recordCount(); ++i)
        n += lista.valorEm(i, c).toBool() ? 1 : 0;
    return n;
}

void marcaTodas(ClientDataSet &lista, const QString &coluna, bool marca)
{
    marcaSe(lista, coluna, [marca](int) { return marca; });
}

void marcaSe(ClientDataSet &lista, const QString &coluna, const std::function<bool(int)> &criterio)
{
    const int c = lista.indiceCampo(coluna);
    if (c < 0 || !lista.ativo())
        return;
    for (int i = 0; i < lista.recordCount(); ++i) {
        const bool marca = criterio(i);
        // A row that already holds the wanted value is skipped, so only changed rows are edited
        // and posted. A null tick reads as false, so unticking a null row writes nothing.
        if (lista.valorEm(i, c).toBool() == marca)
            continue;
        lista.setLinha(i);
        lista.edit();
        lista.setValor(coluna, marca);
        lista.post();
    }
    lista.first();
}

bool alternaMarca(ClientDataSet &lista, int linha, const QString &coluna)
{
    // An out-of-range row leaves the list untouched and returns false, the same result as a row
    // newly unticked.
    if (linha < 0 || linha >= lista.recordCount())
        return false;
    lista.setLinha(linha);
    const bool nova = !lista.valor(coluna).toBool();
    lista.edit();
    lista.setValor(coluna, nova);
    lista.post();
    return nova;
}

namespace {

// As the list's index orders: an empty value first, numbers and dates by value, texts as
// written.
int comparaValores(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (tipoNumerico(a) && tipoNumerico(b)) {
        // Numbers are compared as doubles, so 2 and 2.0 tie and keep their order.
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.typeId() == b.typeId() &&
        (a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime)) {
        const QPartialOrdering o = QVariant::compare(a, b);
        return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
    }
    // Any other mix falls back to a case-sensitive text compare. For example, the texts "10" and
    // "9" give "10" first.
    return QString::compare(a.toString(), b.toString());
}

} // namespace

void ordenaLista(ClientDataSet &lista,
                 const QStringList &colunas,
                 const std::function<int(int linha)> &classe)
{
    if (!lista.ativo() || lista.recordCount() < 2)
        return;
    const int n = lista.fieldCount();
    QList<QVariantList> linhas;
    linhas.reserve(lista.recordCount());
    for (int i = 0; i < lista.recordCount(); ++i) {
        QVariantList l;
        l.reserve(n + 1);
        for (int c = 0; c < n; ++c)
            l << lista.valorEm(i, c);
        // The class sits at index n, past every column. The sort can key on it, and the write-back
        // loop (c < n) leaves it out.
        l << (classe ? classe(i) : 0); // the row's class, kept after its columns
        linhas << l;
    }
    // The class is always the first key. Without a classe every row holds 0, so the class ties and
    // the columns decide. Column names that are not found are dropped.
    QList<int> indices{n};
    for (const QString &c : colunas)
        if (const int i = lista.indiceCampo(c); i >= 0)
            indices << i;
    std::stable_sort(
        linhas.begin(), linhas.end(), [&](const QVariantList &a, const QVariantList &b) {
            for (int i : std::as_const(indices)) {
                const int r = comparaValores(a[i], b[i]);
                if (r != 0)
                    return r < 0;
            }
            // Equal rows return false, and stable_sort keeps them in their original order.
            return false;
        });
    const QStringList nomes = lista.nomesCampos();
    lista.criaDataSet();
    for (const QVariantList &l : std::as_const(linhas)) {
        lista.append();
        for (int c = 0; c < n; ++c)
            lista.setValor(nomes[c], l[c]);
        lista.post();
    }
    lista.first();
}

QStringList valoresMarcados(const ClientDataSet &lista, const QString &coluna, const QString &marca)
{
    const int c = lista.indiceCampo(coluna);
    const int m = lista.indiceCampo(marca);
    QStringList r;
    if (c < 0 || m < 0)
        return r;
    for (int i = 0; i < lista.recordCount(); ++i)
        if (lista.valorEm(i, m).toBool())
            r << lista.valorEm(i, c).toString();
    return r;
}

QString comBarra(const QString &numero, int digitosAntes)
{
    const QString t = numero.trimmed();
    // The number is trimmed first. For example, "12345678901" with 2 digits before gives
    // "12/345678901". A text of 2 characters or fewer, or one that already has a slash, comes back
    // trimmed only.
    if (t.size() <= digitosAntes || t.contains('/'))
        return t;
    return t.left(digitosAntes) + '/' + t.mid(digitosAntes);
}
