#pragma once

#include "batches/nucleo/RetornoArquivo.h"
#include "tests/portal/fake/PortalFalso.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

// The batch pages of the fake portal: the batch page of every upload variant, the
// set-declarant page (registration-data form, visibility question or upload), the visibility
// and save-responsible pages, the submit pages with their result, the protocol query with its
// detail pages and the return file. It issues protocols, keeps the entries of every uploaded
// ZIP and builds the return file of a protocol from them.
//
// Scenarios (PortalFalso::liga): "contato1" / "contato2" (the registration-data form comes
// once / every time), "visibilidade", "detalhe" (the query answers through the second detail
// page), "nomeSemExtensao", "nomeMaiusculo", "nomeHostil", "nomeWindows" (C:\x.xml as a naive
// server sends it), "nomeWindowsEscapado" (the backslash escaped), "semNome"
// (the return file comes without a proposed name), "retornoComDTD", "semRetorno" (the
// detail page has no return file), "rejeitados" (status NR with the files listed), "prefixoErrado",
// "tabelaLonga", "semTabela", "quadro" (the result in a frame).
class PortalLotes
{
public:
    explicit PortalLotes(PortalFalso &portal);

    // The declarant the logged-in user answers for. The set-declarant page takes only the
    // CNPJ/CPF typed that is this one (punctuation aside); unset, any 11 or 14 digits. Any other
    // value is answered with the refusal page and no form.
    void declarante(const QString &cnpjCpf);

    // A batch the registry holds under the protocol, as if its ZIP with these entries had come
    // through the submit page envio ("/SiscoservAqui/submeteLoteIncluirRAS.do"): an upload made
    // before the run, or one whose protocol was typed by hand. Its query answers like any other.
    void recebido(const QString &protocolo, const QString &envio, const QStringList &entradas);

    // What the return file says of a file; unset files are registered (PS with a number).
    void desfecho(const QString &nomeArquivo, const RegistroRetorno &r);
    // Entries of the ZIP uploaded under the protocol, in the archive's order.
    QStringList entradas(const QString &protocolo) const;
    QStringList protocolos() const;
    // The submit page the ZIP of the protocol came through
    // ("/Siscoserv/submeteLoteRetificarRVS.do": which upload took it); empty for an unknown
    // protocol.
    QString envio(const QString &protocolo) const;
    // The bytes of one entry of the ZIP uploaded under the protocol; empty when it has none.
    QByteArray conteudo(const QString &protocolo, const QString &entrada) const;

private:
    struct Dados;
    std::shared_ptr<Dados> d;
};

// A ZIP archive holding the named files (each with a small XML body).
QByteArray zipCom(const QStringList &nomes);
