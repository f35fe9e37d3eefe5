#pragma once

#include "platform/TextoArquivo.h"

// Text and number routines of the shared function library. No state, no widgets.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// Puts "0" in front until the text has at least that length; a longer text comes back as is.
QString StrZero(const QString &texto, int tamanho);
// Cuts the text to that length or pads it on the right with blanks.
QString CompletaEspacos(const QString &texto, int tamanho);
// The n-th field (from 1) of the text split at the separator; empty when there is none.
// A missing last separator is implied; fields are not trimmed.
QString ExtraiCampo(const QString &texto, int n, QChar separador);
int ContaOcorrencias(const QString &texto, QChar caractere);

// Removes - . / , \ _ ( ) [ ] { } (and blanks when semBrancos), except the kept character.
QString RetiraPontuacao(const QString &texto, QChar manter = QChar(), bool semBrancos = false);
// Replaces the accented letters the registry refuses, and "&" by "e".
QString RetiraAcentos(const QString &texto);
// 11 characters as 999.999.999-99, 14 as 99.999.999/9999-99; any other length unchanged.
QString FormataCNPJCPF(const QString &digitos);

// The numbers of the records, each with its own mask: the registry number of a process
// (NR_RAS, NR_RVS) 99/99999999, of a payment or invoicing (NR_RP, NR_RF) 99/9999999999, a DI
// 99/9999999-9, an RE 99/9999999999, an NBS code 9.9999.99.99. They are text: leading zeros
// are the registry's and stay.
enum class TipoNumero { Processo, Pagamento, DI, RE, NBS };
// The stored digits of a number of its kind's length shown through the kind's mask; any other
// text (empty, another length, already masked) comes back as stored, trimmed. The one way a
// record's number is shown: editors, reports and workbooks.
QString FormataNumero(TipoNumero tipo, const QString &numero);
// The kind of a column that holds such a number (NR_RAS, NR_RVS, NR_RP, NR_RF, NR_DI, NR_RE,
// ID_NBS; case ignored), or of a listing's process kind (RAS, RVS, RP, RF); none otherwise.
std::optional<TipoNumero> tipoNumero(const QString &nome);

// Mod-11 check digit with the weights 2..9 repeated from the right; the extra value takes the
// next weight of the cycle. Import-declaration numbers use the extra value 2.
int CalculaDigito(const QString &digitos, int extra = 0);
// The ASCII digits of a text typed through a mask ("1.1405.10.00" -> "114051000"); any other
// character, other scripts' digits included, is dropped.
QString soDigitos(const QString &texto);
// True when the number's last character is the check digit of its first nine characters.
bool ValidaDigito(const QString &numero, int extra = 0);

// Check digits of a company (14 digits) or person (11 digits) tax number; punctuation is
// ignored. False for any other length and for a number of one repeated digit.
bool cnpjValido(const QString &numero);
bool cpfValido(const QString &numero);
// Why a CNPJ (CPF) as typed cannot be saved; empty when it can (an empty field too).
QString problemaCNPJ(const QString &digitado);
QString problemaCPF(const QString &digitado);

// Why an amount typed in the Brazilian way ("1.234,56") cannot be stored at `escala` places,
// as "<rotulo>: <reason>"; empty when it can (blank is no amount). Letters, a negative amount
// and, when `maximo` (at the scale) is given, an amount above it are refused.
QString problemaValorDigitado(const QString &rotulo,
                              const QString &texto,
                              int escala,
                              std::optional<qint64> maximo = std::nullopt);

// Index of the first of the first `quantos` entries equal to the value (column 0 of a row for
// the matrix); -1 when none. A count beyond the list stops at its end.
int PosicaoLista(const QVariantList &lista, const QVariant &valor, int quantos);
int PosicaoMatriz(const QList<QVariantList> &matriz, const QVariant &valor, int linhas);

// MD5 of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
QString HashMD5(const QString &texto);
// The milliseconds part (0..999) of the current time; callers use it to make names unique.
int MilissegundoAtual();

// The 23 characters that record references refuse.
QString caracteresInvalidos();
// True when the typed text is one of them.
bool CaractereInvalido(const QString &textoTecla);
