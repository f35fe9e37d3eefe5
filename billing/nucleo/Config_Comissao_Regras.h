#pragma once

// The commission values of the one CONFIG row that the monthly workbooks read: four amounts and
// three percentages, read and saved (with their LOG row) without the configuration form's row.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

struct CampoComissao
{
    const char *coluna; // fixed list: the only columns written
    const char *rotulo; // "Lançamento:"
    const char *dica;   // "Valor dos Lançamentos"
    int escala;         // decimals the column keeps (amounts 2, percentages 4)
};

// VR_LCTO, VR_HOMOLOGACAO, VR_DESPESA, VR_BD, PERC_OPERADOR, PERC_GESTOR1, PERC_GESTOR2.
const QList<CampoComissao> &camposComissao();

// The values in the order of camposComissao(); nulls as null. Throws ErroBanco.
QVariantList leValoresComissao(QSqlDatabase db);

// Writes the values (order of camposComissao(); a null clears the column) and the LOG row
// ("CONFIG", "", "Alteração de Configuração (Comissão)") in one transaction. Throws.
void gravaValoresComissao(QSqlDatabase db, const QVariantList &valores);

// A value typed as "1.234,56" (blank: null); nullopt when it reads as no number.
std::optional<QVariant> valorComissaoDoTexto(const QString &texto, int escala);
// The value shown with "#,##0.00".
QString textoComissao(const QVariant &valor);
