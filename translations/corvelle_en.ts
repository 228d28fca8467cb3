<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>EntryCommands</name>
    <message numerus="yes">
        <source>Used by %n other entries</source>
        <translation>
            <numerusform>Used by %n other entry</numerusform>
            <numerusform>Used by %n other entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Merged %n changes from the conflict copy.  Data saved.</source>
        <translation>
            <numerusform>Merged %n change from the conflict copy.  Data saved.</numerusform>
            <numerusform>Merged %n changes from the conflict copy.  Data saved.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored %n entries.  Data saved.</source>
        <translation>
            <numerusform>Restored %n entry.  Data saved.</numerusform>
            <numerusform>Restored %n entries.  Data saved.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message numerus="yes">
        <source>%1 of %n entries</source>
        <translation>
            <numerusform>%1 of %n entry</numerusform>
            <numerusform>%1 of %n entries</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PasswordAudit</name>
    <message numerus="yes">
        <source>reused by %n entries</source>
        <translation>
            <numerusform>reused by %n entry</numerusform>
            <numerusform>reused by %n entries</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SaveVault</name>
    <message numerus="yes">
        <source>Merged %n changes made outside</source>
        <translation>
            <numerusform>Merged %n change made outside</numerusform>
            <numerusform>Merged %n changes made outside</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VaultOperations</name>
    <message numerus="yes">
        <source>Loaded %n entries</source>
        <translation>
            <numerusform>Loaded %n entries</numerusform>
            <numerusform>Loaded %n entries</numerusform>
        </translation>
    </message>
</context>
</TS>
