#pragma once

#include <QString>

// Settings of the outside web services, section SERVICOS of PRAVENTO.INI. The hosts belong to
// the installation, not to the program, so no address is built in.
namespace AjustesServicos {

// SERVICOS/TABSISCO: base address of the maker's table service ("http://host[:port]"); the
// service path is added to it.
QString enderecoTabSisco();
// SERVICOS/CNPJ: base address of the company-registry service ("https://host[:port]").
QString enderecoCNPJ();
// SERVICOS/CA: an extra PEM file of certificate authorities trusted besides the system's ones
// (a company proxy or a private service). Verification is never switched off.
QString arquivoCA();
// SERVICOS/TEMPO_LIMITE: how long one request may take, in milliseconds; default 30000.
int tempoLimite();
// SERVICOS/INSTALACAO: a random identifier made on first use and kept, which ends the
// identification text sent to the table service.
QString idInstalacao();

} // namespace AjustesServicos
