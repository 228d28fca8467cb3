#pragma once

#include <QByteArray>
#include <QString>

struct Entry
{
    QString username;
    QString password;
    QString location;
    // The record's ciphered bytes as read, kept only when the fields alone would not write them
    // back (a record with fewer than two separators). An entry that is changed is a new Entry
    // without them, so an entry the user never touched is saved exactly as it was read.
    QByteArray original = {};

    friend bool operator==(const Entry &left, const Entry &right)
    {
        return left.username == right.username && left.password == right.password
            && left.location == right.location;
    }
};
