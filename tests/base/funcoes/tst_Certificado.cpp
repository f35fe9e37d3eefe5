/*
 * Tests choosing a PKCS#12 certificate from a folder and saving it under a new password. The
 * fixture uses the openssl tool to make a real self-signed EC certificate, exports it to a .pfx
 * protected by senha1, and adds a text file and a fake .p12 to the same folder. Each test then
 * scripts the dialogs through roteiro, whose answers are used in order: file picker first,
 * password second.
 */
#include "base/funcoes/Certificado.h"
#include "base/funcoes/FuncoesSistema.h"
#include "platform/Erros.h"
#include "tests/testsupport/TestePasta.h"

#include <QDir>
#include <QStandardPaths>

namespace {

class Certificados : public TestePasta
{
protected:
    void SetUp() override
    {
        TestePasta::SetUp();
        // A missing openssl fails the test instead of skipping it, since every case needs the
        // generated file.
        if (QStandardPaths::findExecutable("openssl").isEmpty())
            FAIL() << "openssl not installed";
        QDir().mkpath(arquivo("Certificados"));
        const QString chave = arquivo("chave.pem");
        const QString cert = arquivo("cert.pem");
        // A one-day certificate whose key has no passphrase (-nodes); the subject is given so
        // openssl asks nothing.
        ASSERT_TRUE(ExecutaEsperando("openssl",
                                     {"req",
                                      "-x509",
                                      "-newkey",
                                      "ec",
                                      "-pkeyopt",
                                      "ec_paramgen_curve:prime256v1",
                                      "-nodes",
                                      "-keyout",
                                      chave,
                                      "-out",
                                      cert,
                                      "-days",
                                      "1",
                                      "-subj",
                                      "/CN=EMPRESA TESTE"})
                        .ok());
        pfx = arquivo("Certificados/empresa.pfx");
        // senha1 is the export password that the scripted password answer must match.
        ASSERT_TRUE(ExecutaEsperando("openssl",
                                     {"pkcs12",
                                      "-export",
                                      "-inkey",
                                      chave,
                                      "-in",
                                      cert,
                                      "-out",
                                      pfx,
                                      "-passout",
                                      "pass:senha1"})
                        .ok());
        // Decoys for the listing. The .txt must be left out, while outro.p12 is kept even though
        // its content is not a certificate, so files are picked by extension.
        escreve("Certificados/leia-me.txt", "x");
        escreve("Certificados/outro.p12", "nao e um certificado");
    }
    QString pfx;
};

TEST_F(Certificados, listaSoOsArquivosPkcs12DaPasta)
{
    SeletorCertificadoPasta seletor;
    // The list comparison is ordered, so empresa.pfx must come before outro.p12.
    EXPECT_EQ(seletor.lista(), (QStringList{pfx, arquivo("Certificados/outro.p12")}));
}

TEST_F(Certificados, escolhidoEGravadoComNovaSenha)
{
    roteiro.respostas = {pfx, QString("senha1")};
    const std::optional<Certificado> c = SelecionaCertificado();
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(roteiro.vistas[0].titulo, "Praventum - Certificado Digital");
    // The name comes from the file, not from the certificate subject: the subject says EMPRESA
    // TESTE, but the name is empresa.
    EXPECT_EQ(c->nome(), "empresa");
    const QString copia = arquivo("SELECT.pfx");
    // Saving encrypts the copy again: the new phrase opens it and the original senha1 no longer
    // does.
    c->salva(copia, "frase-da-execucao");
    EXPECT_TRUE(senhaAbrePkcs12(copia, "frase-da-execucao"));
    EXPECT_FALSE(senhaAbrePkcs12(copia, "senha1"));
}

struct CasoEscolha
{
    const char *nome;
    QList<QVariant> respostas; // file picker, then password
    bool escolhido;
    bool falha;
};
class Escolha : public Certificados, public testing::WithParamInterface<CasoEscolha>
{
};
TEST_P(Escolha, cancelarOuSenhaErrada)
{
    roteiro.respostas = GetParam().respostas;
    // The placeholder PFX is replaced with the generated file's path, which is known only after
    // SetUp.
    if (!roteiro.respostas.isEmpty() && roteiro.respostas[0].toString() == "PFX")
        roteiro.respostas[0] = pfx;
    if (GetParam().falha) {
        // A wrong password throws ErroArquivo, while a cancelled file picker or password dialog
        // only returns an empty optional.
        EXPECT_THROW(SelecionaCertificado(), ErroArquivo);
        return;
    }
    EXPECT_EQ(SelecionaCertificado().has_value(), GetParam().escolhido);
}
INSTANTIATE_TEST_SUITE_P(
    Casos,
    Escolha,
    testing::Values(CasoEscolha{"cancelaArquivo", {QVariant()}, false, false},
                    CasoEscolha{"cancelaSenha", {QString("PFX"), QVariant()}, false, false},
                    CasoEscolha{"senhaErrada", {QString("PFX"), QString("errada")}, false, true},
                    CasoEscolha{"certa", {QString("PFX"), QString("senha1")}, true, false}),
    [](const auto &i) { return std::string(i.param.nome); });

} // namespace
