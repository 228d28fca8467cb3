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
    <message numerus="yes">
        <source>Imported %n entries.  Data saved.</source>
        <translation>
            <numerusform>Imported %n entry.  Data saved.</numerusform>
            <numerusform>Imported %n entries.  Data saved.</numerusform>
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
    <name>ImportPlan</name>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n entry</numerusform>
            <numerusform>%n entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n logins</source>
        <translation>
            <numerusform>%n login</numerusform>
            <numerusform>%n logins</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n secure notes</source>
        <translation>
            <numerusform>%n secure note</numerusform>
            <numerusform>%n secure notes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n cards</source>
        <translation>
            <numerusform>%n card</numerusform>
            <numerusform>%n cards</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n identities</source>
        <translation>
            <numerusform>%n identity</numerusform>
            <numerusform>%n identities</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n SSH keys</source>
        <translation>
            <numerusform>%n SSH key</numerusform>
            <numerusform>%n SSH keys</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n other items</source>
        <translation>
            <numerusform>%n other item</numerusform>
            <numerusform>%n other items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n deleted or archived items</source>
        <translation>
            <numerusform>%n deleted or archived item</numerusform>
            <numerusform>%n deleted or archived items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n titles</source>
        <translation>
            <numerusform>%n title</numerusform>
            <numerusform>%n titles</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n notes</source>
        <translation>
            <numerusform>%n note</numerusform>
            <numerusform>%n notes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n one-time-password secrets</source>
        <translation>
            <numerusform>%n one-time-password secret</numerusform>
            <numerusform>%n one-time-password secrets</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n extra URLs</source>
        <translation>
            <numerusform>%n extra URL</numerusform>
            <numerusform>%n extra URLs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n custom fields</source>
        <translation>
            <numerusform>%n custom field</numerusform>
            <numerusform>%n custom fields</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n attachments</source>
        <translation>
            <numerusform>%n attachment</numerusform>
            <numerusform>%n attachments</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders and groups</source>
        <translation>
            <numerusform>%n folder or group</numerusform>
            <numerusform>%n folders and groups</numerusform>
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
    <name>VaultExchange</name>
    <message numerus="yes">
        <source>Exported %n entries to %1.</source>
        <translation>
            <numerusform>Exported %n entry to %1.</numerusform>
            <numerusform>Exported %n entries to %1.</numerusform>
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
