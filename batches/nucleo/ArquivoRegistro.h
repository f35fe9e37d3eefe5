#pragma once

// The registration file of a record: IncluirRAS (the acquisition side) and IncluirRVS (the sale
// side), written once over the side descriptor. The sale side swaps the parties: its file names
// the acquirer as the counterpart, carries the RC number of each classification and no
// employer's CNPJ.

#include "base/dados/LadoLote.h"
#include "batches/nucleo/ArquivoLote.h"
#include "batches/nucleo/DadosArquivo.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "batches/nucleo/XmlLote.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// RegistroRAS or RegistroRVS.
TipoArquivo tipoArquivoRegistro(const LadoLote &lado);

// The record-level elements both of a record's files open with, in the registry's order: the
// record's number, the counterparty (name, address without the state when semEstado, country,
// NIF or its reason) and the link (TipoVinculacao by the movement's rule).
void cabecalhoRegistro(ElementoXml &raiz,
                       const LadoLote &lado,
                       const RegistroArquivo &registro,
                       bool semEstado,
                       Movimento movimento);
// An Operacao appended with its values: number, NBS, country, mode, dates, value and, on the
// acquisition side, the employer's CNPJ when there is one. Its rows follow, by file.
ElementoXml &valoresOperacao(ElementoXml &raiz,
                             const LadoLote &lado,
                             const IdentidadeRegistro &identidade,
                             const OperacaoArquivo &op);

// Called for each classification, RE and DI row as it goes into the file.
using LinhaEscrita = std::function<void(Anexo anexo, int operacao, const LinhaOperacao &linha)>;

// An Operacao with its values and every classification (with its RC number on the sale side),
// RE and DI row, each reported to escrita as it goes in: the operation of the registration and
// amendment files.
ElementoXml &operacaoRegistro(ElementoXml &raiz,
                              const LadoLote &lado,
                              const IdentidadeRegistro &identidade,
                              const OperacaoArquivo &op,
                              const LinhaEscrita &escrita = {});

// The file's tree of a record read with every row (leRegistroArquivo, LinhasDoArquivo::Todas),
// in the registry's order: the record's number, the counterparty (name, address without the
// state when semEstado, country, NIF or its reason), the link, each operation (its values, then
// every classification, RE and DI), the observations and the currency. The record is one that
// recusaArquivoRegistro lets through: found counterparty, both dates and a value on each
// operation.
DocumentoXml documentoRegistro(const LadoLote &lado,
                               const RegistroArquivo &registro,
                               bool semEstado,
                               const LinhaEscrita &escrita = {});

// The generator of the side's registration run, for geraLotes: the list row's key is the
// record's (ID_RAS, ID_RVS). A record that is missing, has no operations, lacks its
// counterparty or breaks a rule of the registry (recusaArquivoRegistro) is skipped with its
// message. Otherwise the record's moment is taken once, its tree built, every classification, RE
// and DI row written marked sent, the moment put on its operations, and, once the file is saved,
// the record stamped with the batch, the file and the moment. The state for the address is
// read when the generator is made. Everything runs on the run's connection, inside its group's
// transaction; the marks' statements are prepared once per group (MarcasArquivo).
GeradorRegistro geradorArquivoRegistro(const LadoLote &lado);

// The side's registration run over the list: geraLotes with the generator above, which here
// reads the records of each group a lot at a time (LeituraRegistros) and gathers their marks,
// written a block at a time (MarcasArquivo::marcaRegistrosGravados) before the group commits at
// the latest. The same files and the same marks as the generator alone gives.
ResultadoExecucao
geraArquivosRegistro(QSqlDatabase db, const LadoLote &lado, const QList<LinhaExecucao> &linhas);
