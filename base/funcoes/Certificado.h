#pragma once

// Choice of the user's digital certificate (the Siscomex import signs in with it). The program
// asks through an interface; the installed choice on this platform lists the PKCS#12 files of
// a folder.

#include <QString>
#include <QStringList>

#include <optional>

// A certificate picked by the user: its PKCS#12 file and the password that opens it, kept in
// memory only.
class Certificado
{
public:
    Certificado(QString arquivo, QString senha);
    QString arquivo() const { return m_arquivo; }
    QString nome() const;
    // The password, for opening the file in memory.
    QString senha() const { return m_senha; }
    // Writes the certificate with its key and whole chain as PKCS#12 protected by the new
    // password. Throws ErroArquivo.
    void salva(const QString &destino, const QString &senha) const;

private:
    QString m_arquivo;
    QString m_senha;
};

class SeletorCertificado
{
public:
    virtual ~SeletorCertificado() = default;
    // The certificate chosen, none when the user cancels.
    virtual std::optional<Certificado> seleciona() = 0;
};

// Lists the *.pfx and *.p12 files of a folder (by default Certificados in the program folder)
// in a file picker titled "Praventum - Certificado Digital", then asks for the password.
class SeletorCertificadoPasta : public SeletorCertificado
{
public:
    explicit SeletorCertificadoPasta(const QString &pasta = {});
    QString pasta() const { return m_pasta; }
    QStringList lista() const;
    std::optional<Certificado> seleciona() override;

private:
    QString m_pasta;
};

// The folder choice of this platform.
SeletorCertificado &seletorCertificado();

// The routine the import calls: the Ambiente's choice when one is set (tests), otherwise the
// folder choice.
std::optional<Certificado> SelecionaCertificado();

// True when the password opens the PKCS#12 file.
bool senhaAbrePkcs12(const QString &arquivo, const QString &senha);
