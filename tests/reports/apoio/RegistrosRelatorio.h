#pragma once

// The records the printed-report tests read, written on either side through the side's names,
// and a way to run a report's query with its bound values.
//
// Parties: 1 "Cliente Um" and 2 "Cliente Dois" (the client's side), 10 "Vendor Abroad" and
// 11 "Other Abroad" (the other side, with address, country 249).
// Records (key, client, other party):
//   AB-1/24  1 10  registered 10/01/2024, batch 5, included 31/01/2024 14:00 (sale side: the
//            day only); operations
//            1 (20/12/2023), 2 (15/01/2024), 3 (05/01/2024); on operation 1 the
//            classifications 101 (live), 102 (excluded, pending), 103 (exclusion sent), the DI
//            2400000011 (live) and 2400000022 (excluded), the RE 240000000011 (live) and
//            240000000022 (exclusion sent); an amendment rectification of operation 2;
//            payments P11 (live, registered 20/01/2024, batch 6, one payment row) and P12
//            (cancelled, registered 10/02/2024)
//   AB-2/24  2 11  registered 01/03/2024; operation 1 (01/02/2024); payment P21 (05/03/2024)
//   AB-3/24  1 10  not registered; operation 1 (10/01/2024); no payments
//   AB-4/24  1 11  registered 12/01/2024; no operations; payment P41 (15/01/2024)

#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h" // the fixture owns the data module
#include "reports/motor/Relatorio.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

// A test over both sides: the parameter is the sale side.
class RegistrosRelatorio : public TesteBanco, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override;
    // Writes the records above; a test that reads records of its own writes those instead.
    virtual void gravaRegistros();
    const LadoLote &lado() const { return GetParam() ? ladoRVS() : ladoRAS(); }
    // Copies a delivered layout into the program folder's Relatórios/, where a run reads it.
    void instalaLayout(const QString &nome) const;
};

// "RAS" / "RVS" for the test names.
std::string nomeLado(const testing::TestParamInfo<bool> &info);

// The query's rows, its values bound in order; fails the test on error.
LinhasRelatorio linhasDaConsulta(QSqlDatabase db, const QString &sql, const QVariantList &valores);

// A layout delivered with the program (app/dist/Relatórios/<nome>.json).
std::shared_ptr<const Layout> layoutEntregue(const QString &nome);
// The texts printed by a layout object, page after page.
QStringList textosDe(const PaginasPreparadas &p, const QString &objeto);

// The pages exported as PDF into `caminho` and read back by pdftotext (-layout, UTF-8), one
// text per page; nullopt when pdftotext is not installed.
std::optional<QStringList> paginasDoPdf(const PaginasPreparadas &p, const QString &caminho);
// The page drawn at 150 dpi into a PNG file, to look at.
bool salvaPaginaPng(const PaginaPreparada &pagina, const QString &caminho);

// One column of the rows, each value as text (dates dd/mm/yyyy, null empty).
QStringList coluna(const LinhasRelatorio &l, const QString &campo);
// Several columns joined by "|" per row: "AB-1/24|P11".
QStringList colunas(const LinhasRelatorio &l, const QStringList &campos);
