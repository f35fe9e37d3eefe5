#pragma once

#include "portal/LotePortal.h"
#include "portal/PortalPassos.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// What the result page of an upload gives: the protocol and the batch status onto the batch
// row, the status onto every record of the batch, and the portal's error text onto the
// records it lists as rejected.

struct ResultadoCaptura
{
    bool loteEncontrado = false;
    int idLote = 0;
    int registros = 0;  // records of the batch that got the status
    int rejeitados = 0; // of which got an error text from the page
};

// The batch row is the one whose batch column of the variant holds the ZIP file's name (no
// folder). Nothing is written when there is none; otherwise the batch row and its records
// change in one transaction. Throws ErroBanco.
ResultadoCaptura gravaCaptura(QSqlDatabase db,
                              const VarianteLote &v,
                              const QString &arquivoLote,
                              const QString &protocolo,
                              const QString &status,
                              const QList<ElementoPagina> &elementos,
                              const QDate &hoje);

// The error text that the page shows for a record's file: the text of the element two places
// after the first whose whole text is one of the record's file names (in the order given),
// compared without letter case; empty names match nothing. Null when the page lists none.
QString erroDoArquivo(const QList<ElementoPagina> &elementos, const QStringList &arquivos);
