#include "app/config/Config_Regras.h"

#include "app/funcoes/FuncoesTexto.h"
#include "platform/PastaPrograma.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Mod-11 digit over the given digits, the weights starting at 2 from the right and growing up
// to pesoMaximo before starting again at 2.
int digitoMod11(const QString &digitos, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool confere(const QString &numero, int tamanho, int pesoMaximo)
{
    const QString d = soDigitos(numero);
    if (d.size() != tamanho || d.count(d.at(0)) == d.size())
        return false;
    const int base = tamanho - 2;
    return digitoMod11(d.left(base), pesoMaximo) == d.at(base).digitValue() &&
           digitoMod11(d.left(base + 1), pesoMaximo) == d.at(base + 1).digitValue();
}

} // namespace

bool cnpjValido(const QString &numero)
{
    return confere(numero, 14, 9);
}

bool cpfValido(const QString &numero)
{
    return confere(numero, 11, 11);
}

QString problemaCNPJ(const QString &digitado)
{
    const QString d = soDigitos(digitado);
    if (d.isEmpty())
        return {};
    if (d.size() != 14)
        return QStringLiteral("CNPJ incompleto: informe os 14 dígitos.");
    if (!cnpjValido(d))
        return QStringLiteral("CNPJ inválido: o dígito verificador não confere.");
    return {};
}

QString pastaInicial(const QString &configurada)
{
    const QString c = configurada.trimmed();
    if (!c.isEmpty()) {
        // A relative path is read from the program folder, never from the working folder.
        const QFileInfo i(QDir(pastaPrograma()), c);
        if (i.isDir())
            return QDir::cleanPath(i.absoluteFilePath());
        if (i.exists() || QFileInfo(i.absolutePath()).isDir())
            return i.absolutePath();
    }
    return pastaPrograma();
}
