/*
 * Builds the messages that refuse a record, an amendment or a payment read for a batch file, one
 * message per problem, joined with carriage returns into one text that is empty when every check
 * passes. recusaRegistroLido sends a missing record, one without operations or one whose
 * counterparty is absent to a single message, and only a complete record gets the full check of
 * recusaArquivoRegistro. Amendments and payments have their own entry points. The confere helpers
 * all append to the same list under a leading name built by the nomeRecusa functions. Repeated
 * operation numbers are gathered in a separate list and placed after the other messages.
 */
#include "batches/nucleo/RecusaArquivo.h"
#include "batches/nucleo/ValoresLote.h"

#include "platform/Decimal.h"
#include "records/nucleo/Pagamentos_Regras.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

// What the registry takes in an element of the company's own numbers.
constexpr int maximoNumeroEmpresa = 10;

// The message names the field and its value and states the limit, maximoNumeroEmpresa (10).
QString longoDemais(const QString &nome, const QString &campo, const QString &valor)
{
    return QStringLiteral("%1: %2 %3 não é aceito pelo registro (no máximo %4 caracteres)")
        .arg(nome, campo, valor)
        .arg(maximoNumeroEmpresa);
}

QString tituloNumeroOperacao()
{
    return QStringLiteral("Número da Operação na Empresa");
}

// primeira is the operation that first used the number, and segunda is the one that repeated it.
QString repetido(const QString &nome, int primeira, int segunda, const QString &numero)
{
    return QStringLiteral("%1 - Operações %2 e %3: %4 %5 repetido não é aceito pelo registro "
                          "(um número para cada operação)")
        .arg(nome)
        .arg(primeira)
        .arg(segunda)
        .arg(tituloNumeroOperacao(), numero);
}

// The record's number as the file writes it: blank only when the reference is sent but empty.
void confereNumeroRegistro(QStringList &r, const QString &nome, const IdentidadeRegistro &id)
{
    if (numeroRegistroEmpresa(id).isEmpty())
        r << nome + QStringLiteral(": Referência Cliente não informada!");
}

// The counterparty's tax identifier: a NIF, or a reason for none (stored 0 or 1).
void confereContraparte(QStringList &r,
                        const LadoLote &lado,
                        const QString &nome,
                        const ContraparteArquivo &p)
{
    // A counterparty that was not found gets one message and no further checks. A NIF that is
    // present is enough on its own.
    const QString titulo = lado.contraparte.titulo;
    if (!p.encontrada) {
        r << QStringLiteral("%1 - %2 não encontrado (o registro exige o NIF ou o Motivo de não "
                            "preenchimento do NIF)")
                 .arg(nome, titulo);
        return;
    }
    if (!p.nif.isEmpty())
        return;
    bool ok = false;
    // A null reason leaves ok false, so it is refused. Only an integer 0 or 1 passes: "2" gets a
    // message, and "abc" does not parse and gets a message too.
    const int motivo = p.motivoNif.isNull() ? -1 : p.motivoNif.toInt(&ok);
    if (ok && (motivo == 0 || motivo == 1))
        return;
    // The counterparty's name follows its title only when the name is known.
    const QString parte = p.nome.isEmpty() ? titulo : titulo + QLatin1Char(' ') + p.nome;
    r << QStringLiteral("%1 - %2: NIF ou Motivo de não preenchimento do NIF não informado (o "
                        "registro exige um dos dois)")
             .arg(nome, parte);
}

// What an Operacao element needs: mode 1, 2 or 4, both dates, a value (above zero when
// registered), and a number the registry takes.
void confereOperacao(QStringList &r,
                     const QString &nome,
                     const OperacaoArquivo &op,
                     Movimento movimento,
                     const QString &numero)
{
    bool ok = false;
    const int modo = op.modo.toInt(&ok);
    // A null or non-integer mode counts as not given. An integer outside 1, 2 and 4 is named in
    // the message, so "3" gives "Modo de Prestação 3 não é aceito".
    if (op.modo.isNull() || !ok)
        r << nome + QStringLiteral(": Modo de Prestação não informado!");
    else if (modo != 1 && modo != 2 && modo != 4)
        r << QStringLiteral("%1: Modo de Prestação %2 não é aceito pelo registro (somente 1, 2 "
                            "ou 4)")
                 .arg(nome)
                 .arg(modo);
    if (op.inicio.isNull())
        r << mensagemDataNaoInformada(nome, tituloDataInicio());
    if (op.conclusao.isNull())
        r << mensagemDataNaoInformada(nome, tituloDataConclusao());
    // A missing value is refused under every movement. A zero or negative value is refused only
    // under Movimento::Registro, shown with two decimals and a comma.
    if (!op.valor)
        r << nome + QStringLiteral(": Valor não informado!");
    else if (movimento == Movimento::Registro && *op.valor <= 0)
        r << QStringLiteral("%1: Valor %2 não é aceito pelo registro (somente maior que zero)")
                 .arg(nome, formataDecimal(*op.valor, 2, SeparadorDecimal::Virgula));
    // A number of 11 characters or more is refused, while one of exactly 10 passes.
    if (numero.size() > maximoNumeroEmpresa)
        r << longoDemais(nome, tituloNumeroOperacao(), numero);
}

// The registry takes an employer's CNPJ (CnpjGastoPessoal) only on a natural person's record.
bool clientePessoaFisica(const RegistroArquivo &registro)
{
    // A stored person type that parses as an integer decides on its own, and 0 means a natural
    // person. Otherwise the document's digit count decides: "123.456.789-01" has 11 digits and
    // counts as a natural person.
    bool ok = false;
    const int pessoa = registro.pessoaParte.toInt(&ok);
    if (!registro.pessoaParte.isNull() && ok)
        return pessoa == 0;
    QString digitos = registro.cnpjCpfParte;
    digitos.remove(QRegularExpression(QStringLiteral("\\D")));
    return digitos.size() == 11;
}

void confereGastoPessoal(QStringList &r,
                         const QString &nome,
                         const OperacaoArquivo &op,
                         const RegistroArquivo &registro)
{
    // A blank employer CNPJ always passes. A message is added only when the CNPJ is filled on a
    // record that is not a natural person's.
    if (op.cnpjEmpregador.trimmed().isEmpty() || clientePessoaFisica(registro))
        return;
    r << QStringLiteral("%1: CNPJ do Gasto com Pessoal %2 não é aceito pelo registro (somente em "
                        "registros de pessoa física)")
             .arg(nome, cnpjLote(op.cnpjEmpregador));
}

} // namespace

QString recusaNaoEncontrado(const LadoLote &lado, const QString &idRegistro)
{
    return lado.sigla + QLatin1Char(' ') + idRegistro.trimmed() +
           QStringLiteral(" não encontrado!");
}

QString recusaSemOperacoes(const LadoLote &lado, const QString &idRegistro)
{
    return lado.sigla + QLatin1Char(' ') + idRegistro.trimmed() +
           QStringLiteral(" não possui Operações cadastradas!");
}

QString recusaContraparteAusente(const LadoLote &lado,
                                 const QString &idRegistro,
                                 const QVariant &contraparte)
{
    QString parte = lado.contraparte.titulo;
    // The counterparty's identifier is appended only when it is non-null and not blank once
    // trimmed.
    if (const QString id = contraparte.isNull() ? QString() : contraparte.toString().trimmed();
        !id.isEmpty())
        parte += QLatin1Char(' ') + id;
    return nomeRecusaRegistro(lado, idRegistro) + QStringLiteral(": ") + parte +
           QStringLiteral(" não encontrado!");
}

QString recusaSemItens(const LadoLote &lado, const QString &numero, const QString &idRegistro)
{
    // Each '\r' starts a new line, so the warning heads the message and the payment and record sit
    // on a line of their own.
    return QStringLiteral("ATENÇÃO!\r") + lado.siglaPagamento + QLatin1Char(' ') +
           numero.trimmed() + QStringLiteral(" - ") + lado.sigla + QLatin1Char(' ') +
           idRegistro.trimmed() + QStringLiteral("\rnão contém nenhum ") +
           textosPagamento(lado).linha + QStringLiteral(" cadastrado!");
}

QString recusaGeradoPorOutro(const QString &nome, const QString &lote)
{
    return QStringLiteral("%1: gerado por outro usuário no lote %2").arg(nome, lote);
}

QString nomeRecusaRegistro(const LadoLote &lado, const QString &idRegistro)
{
    return lado.sigla + QLatin1Char(' ') + idRegistro.trimmed();
}

QString nomeRecusaOperacao(const LadoLote &lado, const QString &idRegistro, int idOperacao)
{
    return nomeRecusaRegistro(lado, idRegistro) + QStringLiteral(" - Operação ") +
           QString::number(idOperacao);
}

QString nomeRecusaPagamento(const LadoLote &lado, const PagamentoArquivo &pagamento)
{
    return lado.siglaPagamento + QLatin1Char(' ') + pagamento.id.trimmed() + QStringLiteral(" - ") +
           nomeRecusaRegistro(lado, pagamento.registro.id);
}

QString tituloDataInicio()
{
    return QStringLiteral("Data de Início");
}

QString tituloDataConclusao()
{
    return QStringLiteral("Data de Conclusão");
}

QString tituloDataPagamento(const LadoLote &lado)
{
    return QStringLiteral("Data de ") + textosPagamento(lado).linha;
}

QString
recusaArquivoRegistro(const LadoLote &lado, Movimento movimento, const RegistroArquivo &registro)
{
    const IdentidadeRegistro &id = registro.identidade;
    // A record without operations gets only this message, and none of the other checks run.
    if (registro.operacoes.isEmpty())
        return recusaSemOperacoes(lado, id.id);
    const QString nome = nomeRecusaRegistro(lado, id.id);
    QStringList r;
    confereNumeroRegistro(r, nome, id);
    confereContraparte(r, lado, nome, registro.dadosContraparte);
    // Each operation number is mapped to the first operation that used it. If operations 1, 2 and
    // 3 all use "X", the messages are (1, 2) and (1, 3).
    QHash<QString, int> primeiraDoNumero;
    QStringList repetidos;
    for (const OperacaoArquivo &op : registro.operacoes) {
        const QString numero = numeroOperacaoArquivo(id, op);
        const QString nomeOperacao = nomeRecusaOperacao(lado, id.id, op.id);
        confereOperacao(r, nomeOperacao, op, movimento, numero);
        confereGastoPessoal(r, nomeOperacao, op, registro);
        if (const auto p = primeiraDoNumero.constFind(numero); p != primeiraDoNumero.cend())
            repetidos << repetido(nome, *p, op.id, numero);
        else
            primeiraDoNumero.insert(numero, op.id);
    }
    // Repeated numbers come after every other message, whatever order the operations came in.
    return (r + repetidos).join(QLatin1Char('\r'));
}

QString recusaRegistroLido(const LadoLote &lado,
                           Movimento movimento,
                           const QString &idRegistro,
                           const std::optional<RegistroArquivo> &registro)
{
    // The first failing case returns its single message, in this order: not read, then no
    // operations, then counterparty not found.
    if (!registro)
        return recusaNaoEncontrado(lado, idRegistro);
    if (registro->operacoes.isEmpty())
        return recusaSemOperacoes(lado, idRegistro);
    if (!registro->dadosContraparte.encontrada)
        return recusaContraparteAusente(lado, idRegistro, registro->contraparte);
    return recusaArquivoRegistro(lado, movimento, *registro);
}

QString recusaArquivoAditivo(const LadoLote &lado,
                             Movimento movimento,
                             const RegistroArquivo &registro,
                             int idOperacao)
{
    const IdentidadeRegistro &id = registro.identidade;
    const QString nome = nomeRecusaOperacao(lado, id.id, idOperacao);
    // The operation is found by its id. If it is absent, only the "não encontrada" message is
    // returned.
    const auto op = std::find_if(registro.operacoes.cbegin(),
                                 registro.operacoes.cend(),
                                 [&](const OperacaoArquivo &o) { return o.id == idOperacao; });
    if (op == registro.operacoes.cend())
        return nome + QStringLiteral(" não encontrada!");
    QStringList r;
    // The record number's message carries the record's name rather than the operation's.
    confereNumeroRegistro(r, nomeRecusaRegistro(lado, id.id), id);
    // An amendment's operation is sent under its own number.
    confereOperacao(r, nome, *op, movimento, QString::number(op->id));
    confereGastoPessoal(r, nome, *op, registro);
    return r.join(QLatin1Char('\r'));
}

QString
recusaArquivoPagamento(const LadoLote &lado, Movimento movimento, const PagamentoArquivo &pagamento)
{
    const QString nome = nomeRecusaPagamento(lado, pagamento);
    const QString linha = textosPagamento(lado).linha;
    QStringList r;
    // The company code length is checked for every movement, including a cancellation.
    if (const QString id = idPagamentoEmpresa(pagamento); id.size() > maximoNumeroEmpresa)
        r << longoDemais(
            nome, QStringLiteral("Código do ") + linha + QStringLiteral(" na Empresa"), id);
    // A cancellation names the payment by that code alone.
    if (movimento == Movimento::Cancelamento)
        return r.join(QLatin1Char('\r'));
    // A payment with no items returns only the no-items message, and any code-length message
    // already gathered is left out.
    if (pagamento.itens.isEmpty())
        return recusaSemItens(lado, pagamento.numero, pagamento.registro.id);

    confereNumeroRegistro(r, nome, pagamento.registro);
    if (pagamento.data.isNull())
        r << mensagemDataNaoInformada(nome, tituloDataPagamento(lado));
    // The document number is required only when registering.
    if (movimento == Movimento::Registro && pagamento.documento.isEmpty())
        r << QStringLiteral("%1: Documento não informado (o registro exige o número do %2)")
                 .arg(nome, linha);
    QHash<QString, int> operacaoDoNumero;
    QSet<int> longos;
    QStringList repetidos;
    for (const ItemPagamentoArquivo &item : pagamento.itens) {
        const QString nomeOperacao =
            nome + QStringLiteral(" - Operação ") + QString::number(item.operacao);
        // An item's value is required only when registering. The message names the item by its
        // number within the operation.
        if (movimento == Movimento::Registro && !item.valor)
            r << QStringLiteral("%1, item %2: %3 não informado!")
                     .arg(nomeOperacao)
                     .arg(item.numero)
                     .arg(lado.tituloValorPagamentos.trimmed());
        const QString numero = numeroOperacaoItem(pagamento.registro, item);
        // longos keeps one message per operation, even when several of its items carry the same
        // number that is too long.
        if (numero.size() > maximoNumeroEmpresa && !longos.contains(item.operacao)) {
            longos.insert(item.operacao);
            r << longoDemais(nomeOperacao, tituloNumeroOperacao(), numero);
        }
        // Rows of one operation share its number; rows of two operations must not.
        const auto p = operacaoDoNumero.constFind(numero);
        // The first item with a number records its operation. A later item with the same number
        // from another operation adds a repeat message.
        if (p == operacaoDoNumero.cend())
            operacaoDoNumero.insert(numero, item.operacao);
        else if (*p != item.operacao)
            repetidos << repetido(nome, *p, item.operacao, numero);
    }
    // Each further item of a repeating operation produces the same message again. If operation 2
    // has two items that reuse operation 1's number, the two identical messages are reduced to
    // one.
    repetidos.removeDuplicates();
    return (r + repetidos).join(QLatin1Char('\r'));
}
