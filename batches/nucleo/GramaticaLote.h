#pragma once

// The registry's rules for each kind of batch file: for each container, its children in order,
// how often each occurs, and whether it is a value (with its rule) or a container (with its own
// grammar). Read by the batch-file check (ValidacaoLote.cpp).

#include <QList>
#include <QString>

#include <vector>

namespace GramaticaLote {

enum class Valor {
    Container,
    Texto,           // length within [minimo, maximo]; maximo 0: no upper bound
    Data,            // yyyy-mm-dd, a real date
    Quantia,         // digits, optionally a point and 1 or 2 decimals, at most 15 digits
    QuantiaPositiva, // the same, greater than 0
    Nbs,             // 9 digits
    Modo,            // 1, 2 or 4
    Motivo,          // 1 or 2
    Vinculacao,      // 0 to 4
    Cnpj,            // 99.999.999/9999-99
    Rc,              // 99/999999
    Re,              // 99/9999999999
    Di,              // 99/9999999-9
    Verdade,         // "true"
};

struct Elemento;
using Gramatica = std::vector<Elemento>;

struct Elemento
{
    QString nome;
    int minimo = 1;
    int maximo = 1; // -1: unbounded
    Valor valor = Valor::Texto;
    int textoMin = 1;
    int textoMax = 0;
    const Gramatica *filhos = nullptr;
    bool exatamenteUm = false; // a container holding exactly one of its children
};

constexpr int Muitos = -1;

// The sides and movements of the fourteen kinds.
enum class Movimento { Registro, Aditivo, Retificacao, Cancelamento };

struct TipoValidado
{
    QString nome;   // tipoArquivoLote's name
    QString raiz;   // IncluirAditivo
    QString numero; // NumeroRASEmpresa / NumeroRVSEmpresa for the amendment roots, else empty
    QString esquema;
    Movimento movimento;
    const Gramatica *gramatica;
};

// The fourteen kinds, in the order tipoArquivoLote tries them.
const QList<TipoValidado> &tiposLote();

} // namespace GramaticaLote
