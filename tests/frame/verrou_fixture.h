#pragma once

// A program folder with the installation's key and a Velmora.cfg of eleven
// records (the school's name in record 2), loaded into the shared state as the
// start-up leaves it; the lock passwords are set per test.

#include "frame/mot_passe.h"
#include "frame/secrets.h"
#include "platform/record_file.h"
#include "platform/window_registry.h"
#include "shared/etat.h"
#include "support/velmora_test.h"

#include <vector>

class VerrouTest : public testsupport::VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        reinitialise_etat();
        ASSERT_TRUE(ecrit_secrets(folder(), nouveaux_secrets()).ok());
        const platform::Result<Secrets> secrets = lit_secrets();
        ASSERT_TRUE(secrets.ok());
        facteur = secrets.value().facteur;
        std::vector<platform::Record> records(11, platform::Record{});
        records[1] = code_enregistrement(QStringLiteral("ECOLE LES PINS"), facteur);
        ASSERT_TRUE(platform::writeRecords(cfg(), records).ok());
        etat().fichier_config = cfg();
        for (size_t i = 0; i < 11; ++i)
            etat().config_brute[i] = records[i];
    }

    void TearDown() override
    {
        platform::unregisterWindow(QStringLiteral("Form_v2"));
        platform::unregisterWindow(QStringLiteral("New_MPS"));
        reinitialise_etat();
        VelmoraTest::TearDown();
    }

    QString cfg() const { return path(QStringLiteral("Velmora.cfg")); }

    // Stores a password as the start-up would find it: `stocke` is the text of
    // the record, a hash or an old password in the clear.
    void verrouille(int niveau, const QString& stocke)
    {
        const EnregistrementConfig r = code_enregistrement(stocke, facteur);
        ASSERT_TRUE(platform::writeRecord(cfg(), niveau + 9, r).ok());
        etat().config_brute[size_t(niveau) + 8] = r;
        (niveau == 1 ? etat().mot_passe1 : etat().mot_passe2) = stocke;
    }

    platform::Record record(int niveau) const
    {
        return platform::readRecords(cfg(), 11).value().records[size_t(niveau) + 8];
    }

    // The text a new start would decode from the record of this level.
    QString relu(int niveau) const { return decode_enregistrement(record(niveau), facteur); }

    // Whether the bytes of the file hold this password in the clear or
    // scrambled the old way.
    bool contient_en_clair(const QString& mot) const
    {
        const QByteArray octets = readFile(QStringLiteral("Velmora.cfg"));
        if (octets.contains(mot.toLatin1()))
            return true;
        QByteArray brouille;
        for (const QChar c : mot) {
            const qint16 w = qint16(c.unicode() * facteur);
            brouille.append(char(w & 0xFF));
            brouille.append(char((w >> 8) & 0xFF));
        }
        return octets.contains(brouille);
    }

    int facteur = 0;
};
