#pragma once

#include "support/vaultfixture.h"

#include <QObject>

#include <memory>

// A test class whose every test function starts from a fresh VaultFixture. A class that needs
// more set-up declares its own init() and calls this one first.
class FixtureTest : public QObject
{
    Q_OBJECT

protected Q_SLOTS:
    void init() { m_fixture = std::make_unique<VaultFixture>(); }
    void cleanup() { m_fixture.reset(); }

protected:
    std::unique_ptr<VaultFixture> m_fixture;
};
