/*
 * Builds, once, the element grammars that the fourteen batch file kinds are checked against, and
 * hands them out through tiposLote. The helpers texto, valor and grupo each make one Elemento: a
 * name, how many times it may occur, and either text length bounds, a value kind or a pointer to a
 * child grammar. Gramaticas holds every grammar as a member and shares child grammars by address,
 * so it lives once in a function-local static and cannot be copied. Its tipos table ties each
 * kind's name, root, record-number element, schema file and movement to its grammar.
 */
#include "batches/nucleo/GramaticaLote.h"

namespace GramaticaLote {

namespace {

// A text element whose occurrence bounds default to exactly one; passing 0 as minimo makes it
// optional (Nif, or CodigoMoeda in a rectification). The name is copied into a QString at once, so
// the caller's char buffer only has to live through the call.
Elemento texto(const char *nome, int textoMin, int textoMax, int minimo = 1, int maximo = 1)
{
    Elemento e;
    e.nome = QString::fromLatin1(nome);
    e.minimo = minimo;
    e.maximo = maximo;
    e.textoMin = textoMin;
    e.textoMax = textoMax;
    return e;
}

// A value element, checked by its Valor kind rather than by text length; textoMin and textoMax
// keep whatever Elemento defaults to.
Elemento valor(const char *nome, Valor v, int minimo = 1, int maximo = 1)
{
    Elemento e;
    e.nome = QString::fromLatin1(nome);
    e.minimo = minimo;
    e.maximo = maximo;
    e.valor = v;
    return e;
}

// Only the address of filhos is kept, so filhos must outlive every grammar holding this element.
// Every call here passes a member of the single Gramaticas object, directly or through a
// parameter.
Elemento grupo(const char *nome, const Gramatica &filhos, int minimo = 1, int maximo = 1)
{
    Elemento e;
    e.nome = QString::fromLatin1(nome);
    e.minimo = minimo;
    e.maximo = maximo;
    e.valor = Valor::Container;
    e.filhos = &filhos;
    return e;
}

// Operation children common to every kind, up to Valor.
Gramatica escalaresOperacao(Valor valorOperacao)
{
    // The seven leading children, in this order. Registration operations pass QuantiaPositiva and
    // rectification operations pass Quantia, so only the Valor element differs between them.
    return {
        texto("NumeroOperacaoEmpresa", 1, 10),
        valor("CodigoNbs", Valor::Nbs),
        texto("CodigoPaisDestino", 1, 0),
        valor("ModoPrestacao", Valor::Modo),
        valor("DataInicio", Valor::Data),
        valor("DataConclusao", Valor::Data),
        valor("Valor", valorOperacao),
    };
}

// Takes a by value, so the caller's list is left alone and the result is a followed by b. For
// example, the seven scalars plus the four RAS-only children give operacaoRAS eleven elements.
Gramatica junta(Gramatica a, const Gramatica &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Members are initialised in declaration order. Later grammars take earlier ones by address
// (grupo) or by copy (junta), so a grammar must be declared above every member that uses it.
// tipos, which points at them all, comes last.
struct Gramaticas
{
    // Both children are optional here. The IdentificadorFiscal group that holds this grammar is
    // marked exatamenteUm in registro.
    Gramatica identificador{
        texto("Nif", 1, 40, 0),
        valor("MotivoNaoPreenchimentoNif", Valor::Motivo, 0),
    };
    // Classifications, RE and DI as registration and amendment files carry them.
    Gramatica enquadramentoRAS{texto("CodigoEnquadramento", 1, 0)};
    // RVS adds an optional NumeroRc, while RAS carries the classification code alone.
    Gramatica enquadramentoRVS{texto("CodigoEnquadramento", 1, 0), valor("NumeroRc", Valor::Rc, 0)};
    // As rectification files carry them, with the exclusion mark.
    Gramatica enquadramentoRetifRAS{texto("CodigoEnquadramento", 1, 0),
                                    valor("exclusao", Valor::Verdade, 0)};
    Gramatica enquadramentoRetifRVS{texto("CodigoEnquadramento", 1, 0),
                                    valor("NumeroRc", Valor::Rc, 0),
                                    valor("exclusao", Valor::Verdade, 0)};
    // Inside rectification operations, RE and DI numbers are groups with an optional exclusion
    // mark. Registration operations list them as bare repeated values instead.
    Gramatica re{valor("NumeroRE", Valor::Re), valor("exclusao", Valor::Verdade, 0)};
    Gramatica di{valor("NumeroDI", Valor::Di), valor("exclusao", Valor::Verdade, 0)};

    // Operations: registration (RAS, RVS), rectification, amendment, amendment rectification.
    Gramatica operacaoRAS = junta(escalaresOperacao(Valor::QuantiaPositiva),
                                  {valor("CnpjGastoPessoal", Valor::Cnpj, 0),
                                   grupo("Enquadramento", enquadramentoRAS, 0, Muitos),
                                   valor("VinculacaoNumRE", Valor::Re, 0, Muitos),
                                   valor("VinculacaoNumDI", Valor::Di, 0, Muitos)});
    // Unlike operacaoRAS, there is no CnpjGastoPessoal, which leaves ten elements.
    Gramatica operacaoRVS = junta(escalaresOperacao(Valor::QuantiaPositiva),
                                  {grupo("Enquadramento", enquadramentoRVS, 0, Muitos),
                                   valor("VinculacaoNumRE", Valor::Re, 0, Muitos),
                                   valor("VinculacaoNumDI", Valor::Di, 0, Muitos)});
    // Adds ExcluirGastoPessoal and replaces the classification, RE and DI entries with the groups
    // that carry exclusao.
    Gramatica operacaoRetifRAS = junta(escalaresOperacao(Valor::Quantia),
                                       {valor("CnpjGastoPessoal", Valor::Cnpj, 0),
                                        valor("ExcluirGastoPessoal", Valor::Verdade, 0),
                                        grupo("Enquadramento", enquadramentoRetifRAS, 0, Muitos),
                                        grupo("VinculacaoNumRE", re, 0, Muitos),
                                        grupo("VinculacaoNumDI", di, 0, Muitos)});
    Gramatica operacaoRetifRVS = junta(escalaresOperacao(Valor::Quantia),
                                       {grupo("Enquadramento", enquadramentoRetifRVS, 0, Muitos),
                                        grupo("VinculacaoNumRE", re, 0, Muitos),
                                        grupo("VinculacaoNumDI", di, 0, Muitos)});

    // The last argument is the currency's minimum. 1 makes CodigoMoeda required in registration; 0
    // lets a rectification leave it out.
    Gramatica incluirRAS = registro("NumeroRASEmpresa", "Vendedor", operacaoRAS, 1);
    Gramatica retificarRAS = registro("NumeroRASEmpresa", "Vendedor", operacaoRetifRAS, 0);
    Gramatica incluirRVS = registro("NumeroRVSEmpresa", "Adquirente", operacaoRVS, 1);
    Gramatica retificarRVS = registro("NumeroRVSEmpresa", "Adquirente", operacaoRetifRVS, 0);

    // An amendment file carries only the record number and one or more operations. It reuses the
    // operation grammar of the matching registration or rectification.
    Gramatica incluirAditivoRAS{texto("NumeroRASEmpresa", 1, 100),
                                grupo("Operacao", operacaoRAS, 1, Muitos)};
    Gramatica incluirAditivoRVS{texto("NumeroRVSEmpresa", 1, 100),
                                grupo("Operacao", operacaoRVS, 1, Muitos)};
    Gramatica retificarAditivoRAS{texto("NumeroRASEmpresa", 1, 100),
                                  grupo("Operacao", operacaoRetifRAS, 1, Muitos)};
    Gramatica retificarAditivoRVS{texto("NumeroRVSEmpresa", 1, 100),
                                  grupo("Operacao", operacaoRetifRVS, 1, Muitos)};

    // Payments and invoicing: registration requires the number and every item's amount.
    Gramatica itemPagamento =
        item("IdItemPagamentoEmpresa", "ValorPago", "ValorPagoRecMantidoExt", 1);
    // The same item shape, but with the paid amount optional (minimo 0).
    Gramatica itemPagamentoRetif =
        item("IdItemPagamentoEmpresa", "ValorPago", "ValorPagoRecMantidoExt", 0);
    Gramatica itemFatura = item("IdItemFaturaEmpresa", "ValorFaturado", "ValorMantidoExterior", 1);
    Gramatica itemFaturaRetif =
        item("IdItemFaturaEmpresa", "ValorFaturado", "ValorMantidoExterior", 0);

    // The final 1 requires NumeroPagamento to have 1 to 60 characters. retificarPagamento below
    // passes 0, so an empty number is accepted there.
    Gramatica inclusaoPagamento = pagamento("NumeroRASEmpresa",
                                            "IdPagamentoEmpresa",
                                            "NumeroPagamento",
                                            "DataPagamento",
                                            "ItemPagamento",
                                            itemPagamento,
                                            1);
    Gramatica retificarPagamento = pagamento("NumeroRASEmpresa",
                                             "IdPagamentoEmpresa",
                                             "NumeroPagamento",
                                             "DataPagamento",
                                             "ItemPagamento",
                                             itemPagamentoRetif,
                                             0);
    // A cancellation carries only the payment's company id, 1 to 10 characters long.
    Gramatica cancelarPagamento{texto("IdPagamentoEmpresa", 1, 10)};
    Gramatica inclusaoFatura = pagamento("NumeroRVSEmpresa",
                                         "IdFaturaEmpresa",
                                         "NumeroFatura",
                                         "DataFatura",
                                         "ItemFatura",
                                         itemFatura,
                                         1);
    Gramatica retificarFatura = pagamento("NumeroRVSEmpresa",
                                          "IdFaturaEmpresa",
                                          "NumeroFatura",
                                          "DataFatura",
                                          "ItemFatura",
                                          itemFaturaRetif,
                                          0);
    Gramatica cancelarFatura{texto("IdFaturaEmpresa", 1, 10)};

    // The fourteen kinds: name, root, record number of the amendment roots, schema.
    // clang-format off
    QList<TipoValidado> tipos{
        {"IncluirRAS",           "IncluirRAS",         {},                 "incluir_RAS.xsd",           Movimento::Registro,     &incluirRAS},
        {"RetificarRAS",         "RetificarRAS",       {},                 "retificar_RAS.xsd",         Movimento::Retificacao,  &retificarRAS},
        {"IncluirRVS",           "IncluirRVS",         {},                 "incluir_registro.xsd",      Movimento::Registro,     &incluirRVS},
        {"RetificarRVS",         "RetificarRVS",       {},                 "retificar_registro.xsd",    Movimento::Retificacao,  &retificarRVS},
        {"IncluirAditivo RAS",   "IncluirAditivo",     "NumeroRASEmpresa", "incluir_aditivo.xsd",       Movimento::Aditivo,      &incluirAditivoRAS},
        {"IncluirAditivo RVS",   "IncluirAditivo",     "NumeroRVSEmpresa", "incluir_aditivo.xsd",       Movimento::Aditivo,      &incluirAditivoRVS},
        {"RetificarAditivo RAS", "RetificarAditivo",   "NumeroRASEmpresa", "retificar_aditivo.xsd",     Movimento::Retificacao,  &retificarAditivoRAS},
        {"RetificarAditivo RVS", "RetificarAditivo",   "NumeroRVSEmpresa", "retificar_aditivo.xsd",     Movimento::Retificacao,  &retificarAditivoRVS},
        {"InclusaoPagamento",    "InclusaoPagamento",  {},                 "inclusao_pagamento.xsd",    Movimento::Registro,     &inclusaoPagamento},
        {"CancelarPagamento",    "CancelarPagamento",  {},                 "cancelar_pagamento.xsd",    Movimento::Cancelamento, &cancelarPagamento},
        {"RetificarPagamento",   "RetificarPagamento", {},                 "retificar_pagamento.xsd",   Movimento::Retificacao,  &retificarPagamento},
        {"InclusaoFatura",       "InclusaoFatura",     {},                 "incluir_faturamento.xsd",   Movimento::Registro,     &inclusaoFatura},
        {"CancelarFatura",       "CancelarFatura",     {},                 "cancelar_faturamento.xsd",  Movimento::Cancelamento, &cancelarFatura},
        {"RetificarFatura",      "RetificarFatura",    {},                 "retificar_faturamento.xsd", Movimento::Retificacao,  &retificarFatura},
    };
    // clang-format on

    Gramaticas() = default;
    // A copy's groups, and the pointers in tipos, would still point into the original's members,
    // so copy and assignment are deleted.
    Gramaticas(const Gramaticas &) = delete;
    Gramaticas &operator=(const Gramaticas &) = delete;

private:
    // A RAS or RVS file: the record, the counterpart, the operations, the currency (required in
    // registration, left out of a rectification when the record has a live payment).
    Gramatica registro(const char *numero,
                       const char *contraparte,
                       const Gramatica &operacao,
                       int moedaMinimo) const
    {
        // Kept as a QByteArray so that "Nome" + c yields a buffer whose constData lasts until
        // texto has copied it. With "Vendedor", the names become NomeVendedor, EnderecoVendedor
        // and CodigoPaisVendedor.
        const QByteArray c(contraparte);
        Gramatica g{texto(numero, 1, 100),
                    texto(("Nome" + c).constData(), 1, 150),
                    texto(("Endereco" + c).constData(), 1, 150),
                    texto(("CodigoPais" + c).constData(), 1, 0),
                    grupo("IdentificadorFiscal", identificador),
                    valor("TipoVinculacao", Valor::Vinculacao, 0),
                    grupo("Operacao", operacao, 1, Muitos),
                    texto("InfoComplementar", 0, 20000),
                    texto("CodigoMoeda", 1, 0, moedaMinimo)};
        // Index 4 is the IdentificadorFiscal group in the list above. Inserting or reordering
        // elements before it means this index must change too.
        g[4].exatamenteUm = true;
        return g;
    }

    // Four children: the item id and the operation number (1 to 10 characters each), the amount
    // (required only when minimo is 1) and the amount kept abroad (always optional).
    static Gramatica
    item(const char *id, const char *valorItem, const char *valorExterior, int minimo)
    {
        return {texto(id, 1, 10),
                texto("NumeroOperacaoEmpresa", 1, 10),
                valor(valorItem, Valor::Quantia, minimo),
                valor(valorExterior, Valor::Quantia, 0)};
    }

    // Registration requires a number of 1 to 60 characters; a rectification may leave it empty.
    static Gramatica pagamento(const char *numeroRegistro,
                               const char *id,
                               const char *numero,
                               const char *data,
                               const char *nomeItem,
                               const Gramatica &itemG,
                               int numeroMinimo)
    {
        // In order: the record number, the id, the number (whose minimum length is numeroMinimo),
        // the date and one or more items.
        return {texto(numeroRegistro, 1, 100),
                texto(id, 1, 10),
                texto(numero, numeroMinimo, 60),
                valor(data, Valor::Data),
                grupo(nomeItem, itemG, 1, Muitos)};
    }
};

// Built on the first call, and a function-local static is initialised once even when several
// threads call at the same time. The grammars then stay at fixed addresses for the rest of the
// program, which the pointers in tipos and in each group depend on.
const Gramaticas &gramaticas()
{
    static const Gramaticas g;
    return g;
}

} // namespace

// The returned reference stays valid for the rest of the program.
const QList<TipoValidado> &tiposLote()
{
    return gramaticas().tipos;
}

} // namespace GramaticaLote
