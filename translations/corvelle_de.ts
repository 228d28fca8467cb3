<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>AtomicFile</name>
    <message>
        <source>the system gave no reason</source>
        <translation>das System hat keinen Grund genannt</translation>
    </message>
    <message>
        <source>the system gave no random numbers for a temporary name</source>
        <translation>das System hat keine Zufallszahlen für einen temporären Namen geliefert</translation>
    </message>
</context>
<context>
    <name>AutoType</name>
    <message>
        <source>the display is neither X11 nor Wayland.</source>
        <translation>die Anzeige ist weder X11 noch Wayland.</translation>
    </message>
    <message>
        <source>there is no session bus to reach the desktop&apos;s portals on.</source>
        <translation>es gibt keinen Sitzungsbus, über den die Portale des Desktops erreichbar wären.</translation>
    </message>
    <message>
        <source>the desktop offers no remote desktop portal to type with (org.freedesktop.portal.RemoteDesktop).</source>
        <translation>der Desktop bietet kein Fernsteuerungsportal zum Tippen an (org.freedesktop.portal.RemoteDesktop).</translation>
    </message>
    <message>
        <source>the desktop offers no global shortcuts portal (org.freedesktop.portal.GlobalShortcuts).</source>
        <translation>der Desktop bietet kein Portal für globale Tastenkürzel an (org.freedesktop.portal.GlobalShortcuts).</translation>
    </message>
    <message>
        <source>Auto-Type</source>
        <translation>Auto-Type</translation>
    </message>
    <message>
        <source>the desktop did not bind the shortcut.</source>
        <translation>der Desktop hat das Tastenkürzel nicht zugeordnet.</translation>
    </message>
    <message>
        <source>there is no X11 display.</source>
        <translation>es gibt keine X11-Anzeige.</translation>
    </message>
    <message>
        <source>the X server does not offer the XTEST extension.</source>
        <translation>der X-Server bietet die XTEST-Erweiterung nicht an.</translation>
    </message>
    <message>
        <source>the keyboard has no key for that shortcut.</source>
        <translation>die Tastatur hat keine Taste für dieses Tastenkürzel.</translation>
    </message>
    <message>
        <source>another program already uses that shortcut.</source>
        <translation>ein anderes Programm verwendet dieses Tastenkürzel schon.</translation>
    </message>
    <message>
        <source>Auto-Type is not available on this desktop: %1</source>
        <translation>Auto-Type ist auf diesem Desktop nicht verfügbar: %1</translation>
    </message>
    <message>
        <source>The Auto-Type shortcut %1 could not be set: %2</source>
        <translation>Das Auto-Type-Tastenkürzel %1 konnte nicht gesetzt werden: %2</translation>
    </message>
    <message>
        <source>Auto-Type found no window to type into.</source>
        <translation>Auto-Type hat kein Fenster zum Eintippen gefunden.</translation>
    </message>
    <message>
        <source>Auto-Type stopped: the window changed.</source>
        <translation>Auto-Type angehalten: Das Fenster hat gewechselt.</translation>
    </message>
    <message>
        <source>Auto-Type types into other programs&apos; windows, not Corvelle&apos;s.</source>
        <translation>Auto-Type tippt in die Fenster anderer Programme, nicht in die von Corvelle.</translation>
    </message>
    <message>
        <source>Typed the login of %1.</source>
        <translation>Anmeldung von %1 eingetippt.</translation>
    </message>
    <message>
        <source>Auto-Type could not type the login.</source>
        <translation>Auto-Type konnte die Anmeldung nicht eintippen.</translation>
    </message>
    <message>
        <source>You must first select an entry to type.</source>
        <translation>Wählen Sie zuerst einen Eintrag zum Eintippen aus.</translation>
    </message>
    <message>
        <source>Types the selected login into the window you were in.</source>
        <translation>Tippt die ausgewählte Anmeldung in das Fenster, in dem Sie waren.</translation>
    </message>
</context>
<context>
    <name>BannerView</name>
    <message>
        <source>Banner</source>
        <translation>Banner</translation>
    </message>
</context>
<context>
    <name>BrowserAccess</name>
    <message>
        <source>Too many requests wait for Corvelle already.</source>
        <translation>Es warten schon zu viele Anfragen auf Corvelle.</translation>
    </message>
    <message>
        <source>Corvelle was locked before you answered.</source>
        <translation>Corvelle wurde gesperrt, bevor Sie geantwortet haben.</translation>
    </message>
    <message>
        <source>The logins for this page are too large for the browser.</source>
        <translation>Die Anmeldungen für diese Seite sind zu groß für den Browser.</translation>
    </message>
    <message>
        <source>You denied the browser access to %1 less than 10 minutes ago.</source>
        <translation>Sie haben dem Browser den Zugriff auf %1 vor weniger als 10 Minuten verweigert.</translation>
    </message>
    <message>
        <source>You did not allow the browser access to %1.</source>
        <translation>Sie haben dem Browser den Zugriff auf %1 nicht erlaubt.</translation>
    </message>
    <message>
        <source>The entry changed while you were asked; try again.</source>
        <translation>Der Eintrag hat sich geändert, während Sie gefragt wurden; versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>Saved the login of %1 for %2.  Data saved.</source>
        <translation>Anmeldung von %1 für %2 gespeichert.  Daten gespeichert.</translation>
    </message>
    <message>
        <source>Updated the password of %1 for %2.  Data saved.</source>
        <translation>Passwort von %1 für %2 aktualisiert.  Daten gespeichert.</translation>
    </message>
    <message>
        <source>Corvelle could not save the vault.</source>
        <translation>Corvelle konnte den Tresor nicht speichern.</translation>
    </message>
</context>
<context>
    <name>BrowserConsent</name>
    <message>
        <source>%1 at %2</source>
        <translation>%1 auf %2</translation>
    </message>
    <message>
        <source>an entry no longer in the vault, at %1</source>
        <translation>ein Eintrag, der nicht mehr im Tresor ist, auf %1</translation>
    </message>
</context>
<context>
    <name>BrowserRequest</name>
    <message>
        <source>The request is too large.</source>
        <translation>Die Anfrage ist zu groß.</translation>
    </message>
    <message>
        <source>The request is not a JSON object.</source>
        <translation>Die Anfrage ist kein JSON-Objekt.</translation>
    </message>
    <message>
        <source>Unknown request &quot;%1&quot;.</source>
        <translation>Unbekannte Anfrage „%1“.</translation>
    </message>
    <message>
        <source>The request names no page.</source>
        <translation>Die Anfrage nennt keine Seite.</translation>
    </message>
    <message>
        <source>Corvelle fills only web pages (http or https).</source>
        <translation>Corvelle füllt nur Webseiten aus (http oder https).</translation>
    </message>
    <message>
        <source>The request names no browser.</source>
        <translation>Die Anfrage nennt keinen Browser.</translation>
    </message>
    <message>
        <source>A login to save needs a password.</source>
        <translation>Eine Anmeldung zum Speichern braucht ein Passwort.</translation>
    </message>
    <message>
        <source>The user name</source>
        <translation>Der Benutzername</translation>
    </message>
    <message>
        <source>The password</source>
        <translation>Das Passwort</translation>
    </message>
</context>
<context>
    <name>CapsLockWarning</name>
    <message>
        <source>Caps Lock is on</source>
        <translation>Feststelltaste ist aktiv</translation>
    </message>
</context>
<context>
    <name>ClipboardGuard</name>
    <message>
        <source>Clipboard cleared</source>
        <translation>Zwischenablage geleert</translation>
    </message>
</context>
<context>
    <name>EntryCommands</name>
    <message>
        <source>An entry is already open: save or cancel it first.</source>
        <translation>Ein Eintrag ist bereits geöffnet: Speichern oder verwerfen Sie ihn zuerst.</translation>
    </message>
    <message>
        <source>Same as the master password</source>
        <translation>Identisch mit dem Hauptpasswort</translation>
    </message>
    <message>
        <source>Could not undo %1: the entry is no longer in the list.</source>
        <translation>„%1“ konnte nicht rückgängig gemacht werden: Der Eintrag ist nicht mehr in der Liste.</translation>
    </message>
    <message>
        <source>Could not redo %1: the entry is no longer in the list.</source>
        <translation>„%1“ konnte nicht wiederholt werden: Der Eintrag ist nicht mehr in der Liste.</translation>
    </message>
    <message>
        <source>Undid %1.  Data saved.</source>
        <translation>Rückgängig gemacht: %1.  Daten gespeichert.</translation>
    </message>
    <message>
        <source>Redid %1.  Data saved.</source>
        <translation>Wiederholt: %1.  Daten gespeichert.</translation>
    </message>
    <message>
        <source>Added new entry.  Data saved.</source>
        <translation>Neuer Eintrag hinzugefügt.  Daten gespeichert.</translation>
    </message>
    <message>
        <source>You must first select an entry to edit.</source>
        <translation>Wählen Sie zuerst einen Eintrag zum Bearbeiten aus.</translation>
    </message>
    <message>
        <source>You must first select an entry to delete.</source>
        <translation>Wählen Sie zuerst einen Eintrag zum Löschen aus.</translation>
    </message>
    <message>
        <source>Confirm Delete</source>
        <translation>Löschen bestätigen</translation>
    </message>
    <message>
        <source>Entry not deleted, cancelled by user</source>
        <translation>Eintrag nicht gelöscht, vom Benutzer abgebrochen</translation>
    </message>
    <message>
        <source>Entry deleted successfully, data saved.</source>
        <translation>Eintrag gelöscht, Daten gespeichert.</translation>
    </message>
    <message>
        <source>Copied Username %1</source>
        <translation>Benutzername kopiert: %1</translation>
    </message>
    <message>
        <source>Copied Password %1</source>
        <translation>Passwort kopiert: %1</translation>
    </message>
    <message>
        <source>Copied Location %1</source>
        <translation>Adresse kopiert: %1</translation>
    </message>
    <message>
        <source>You must first select a row to copy from.</source>
        <translation>Wählen Sie zuerst eine Zeile zum Kopieren aus.</translation>
    </message>
    <message>
        <source>You must first select an entry to go to.</source>
        <translation>Wählen Sie zuerst einen Eintrag zum Öffnen aus.</translation>
    </message>
    <message>
        <source>Opening Location...</source>
        <translation>Adresse wird geöffnet …</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the following information?<byte value="xd"/>
<byte value="xd"/>
Username: %1<byte value="xd"/>
Password: %2<byte value="xd"/>
Used At: %3</source>
        <translation>Möchten Sie die folgenden Angaben wirklich löschen?<byte value="xd"/>
<byte value="xd"/>
Benutzername: %1<byte value="xd"/>
Passwort: %2<byte value="xd"/>
Verwendet bei: %3</translation>
    </message>
    <message>
        <source>Nothing was copied: the desktop offers no clipboard.</source>
        <translation>Es wurde nichts kopiert: Die Arbeitsumgebung bietet keine Zwischenablage.</translation>
    </message>
    <message numerus="yes">
        <source>Used by %n other entries</source>
        <translation>
            <numerusform>Von %n anderen Eintrag verwendet</numerusform>
            <numerusform>Von %n anderen Einträgen verwendet</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Merged %n changes from the conflict copy.  Data saved.</source>
        <translation>
            <numerusform>%n Änderung aus der Konfliktkopie übernommen.  Daten gespeichert.</numerusform>
            <numerusform>%n Änderungen aus der Konfliktkopie übernommen.  Daten gespeichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Restored %n entries.  Data saved.</source>
        <translation>
            <numerusform>%n Eintrag wiederhergestellt.  Daten gespeichert.</numerusform>
            <numerusform>%n Einträge wiederhergestellt.  Daten gespeichert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Imported %n entries.  Data saved.</source>
        <translation>
            <numerusform>%n Eintrag importiert.  Daten gespeichert.</numerusform>
            <numerusform>%n Einträge importiert.  Daten gespeichert.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>EntryHistory</name>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Zusammenführen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
</context>
<context>
    <name>EntryListModel</name>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Website/Location</source>
        <translation>Website/Adresse</translation>
    </message>
</context>
<context>
    <name>FindBar</name>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Search passwords</source>
        <translation>Passwörter durchsuchen</translation>
    </message>
    <message>
        <source>Close Find</source>
        <translation>Suche schließen</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n entries</source>
        <translation>
            <numerusform>%1 von %n Eintrag</numerusform>
            <numerusform>%1 von %n Einträgen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Go To</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Copy Username</source>
        <translation>Benutzername kopieren</translation>
    </message>
    <message>
        <source>Copy Password</source>
        <translation>Passwort kopieren</translation>
    </message>
    <message>
        <source>Copy Used At</source>
        <translation>Adresse kopieren</translation>
    </message>
    <message>
        <source>Entries</source>
        <translation>Einträge</translation>
    </message>
    <message>
        <source>Status line</source>
        <translation>Statuszeile</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Change Master Password...</source>
        <translation>Hauptpasswort ändern …</translation>
    </message>
    <message>
        <source>Restore from Backup...</source>
        <translation>Aus Sicherung wiederherstellen …</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Sperren</translation>
    </message>
    <message>
        <source>Settings...</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Seal Vault...</source>
        <translation>Tresor versiegeln …</translation>
    </message>
    <message>
        <source>Unseal Vault...</source>
        <translation>Tresor entsiegeln …</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Add Username/Password</source>
        <translation>Benutzername/Passwort hinzufügen</translation>
    </message>
    <message>
        <source>Delete Selected Item</source>
        <translation>Ausgewählten Eintrag löschen</translation>
    </message>
    <message>
        <source>Edit Selected Item</source>
        <translation>Ausgewählten Eintrag bearbeiten</translation>
    </message>
    <message>
        <source>Goto &quot;Used At&quot; Location</source>
        <translation>Adresse unter „Verwendet bei“ öffnen</translation>
    </message>
    <message>
        <source>Find...</source>
        <translation>Suchen …</translation>
    </message>
    <message>
        <source>Password Report...</source>
        <translation>Passwortbericht …</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Selected Username</source>
        <translation>Ausgewählten Benutzernamen</translation>
    </message>
    <message>
        <source>Selected Password</source>
        <translation>Ausgewähltes Passwort</translation>
    </message>
    <message>
        <source>Selected Used At Location</source>
        <translation>Ausgewählte Adresse</translation>
    </message>
    <message>
        <source>Clear Clipboard</source>
        <translation>Zwischenablage leeren</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>View Help</source>
        <translation>Hilfe anzeigen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>About this software</source>
        <translation>Über dieses Programm</translation>
    </message>
    <message>
        <source>%1 by %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Visit %1</source>
        <translation>%1 besuchen</translation>
    </message>
    <message>
        <source>Unlocked. The vault file was changed by another program while Corvelle was locked; its version is shown.</source>
        <translation>Entsperrt. Die Tresordatei wurde von einem anderen Programm geändert, während Corvelle gesperrt war; deren Fassung wird angezeigt.</translation>
    </message>
    <message>
        <source>Unlocked</source>
        <translation>Entsperrt</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Rückgängig: %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Wiederholen: %1</translation>
    </message>
    <message>
        <source>Sync Now</source>
        <translation>Jetzt synchronisieren</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Importieren …</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Exportieren …</translation>
    </message>
    <message>
        <source>Auto-Type</source>
        <translation>Auto-Type</translation>
    </message>
</context>
<context>
    <name>Form8</name>
    <message>
        <source>Readme/Help</source>
        <translation>Liesmich/Hilfe</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Show at Startup</source>
        <translation>Beim Start anzeigen</translation>
    </message>
    <message>
        <source>Help.rtf</source>
        <extracomment>The help document&apos;s file name. A translation names its own document (Help_de.rtf), installed beside the English one, which stands in where it is missing.</extracomment>
        <translation>Help_de.rtf</translation>
    </message>
</context>
<context>
    <name>ImportPlan</name>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message numerus="yes">
        <source>%n entries</source>
        <translation>
            <numerusform>%n Eintrag</numerusform>
            <numerusform>%n Einträge</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n logins</source>
        <translation>
            <numerusform>%n Anmeldung</numerusform>
            <numerusform>%n Anmeldungen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n secure notes</source>
        <translation>
            <numerusform>%n sichere Notiz</numerusform>
            <numerusform>%n sichere Notizen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n cards</source>
        <translation>
            <numerusform>%n Karte</numerusform>
            <numerusform>%n Karten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n identities</source>
        <translation>
            <numerusform>%n Identität</numerusform>
            <numerusform>%n Identitäten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n SSH keys</source>
        <translation>
            <numerusform>%n SSH-Schlüssel</numerusform>
            <numerusform>%n SSH-Schlüssel</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n other items</source>
        <translation>
            <numerusform>%n anderes Element</numerusform>
            <numerusform>%n andere Elemente</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n deleted or archived items</source>
        <translation>
            <numerusform>%n gelöschtes oder archiviertes Element</numerusform>
            <numerusform>%n gelöschte oder archivierte Elemente</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n titles</source>
        <translation>
            <numerusform>%n Titel</numerusform>
            <numerusform>%n Titel</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n notes</source>
        <translation>
            <numerusform>%n Notiz</numerusform>
            <numerusform>%n Notizen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n one-time-password secrets</source>
        <translation>
            <numerusform>%n Einmalpasswort-Geheimnis</numerusform>
            <numerusform>%n Einmalpasswort-Geheimnisse</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n extra URLs</source>
        <translation>
            <numerusform>%n weitere URL</numerusform>
            <numerusform>%n weitere URLs</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n custom fields</source>
        <translation>
            <numerusform>%n eigenes Feld</numerusform>
            <numerusform>%n eigene Felder</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n attachments</source>
        <translation>
            <numerusform>%n Anhang</numerusform>
            <numerusform>%n Anhänge</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n folders and groups</source>
        <translation>
            <numerusform>%n Ordner oder Gruppe</numerusform>
            <numerusform>%n Ordner und Gruppen</numerusform>
        </translation>
    </message>
    <message>
        <source>the user name is empty</source>
        <translation>der Benutzername ist leer</translation>
    </message>
    <message>
        <source>the password is empty</source>
        <translation>das Passwort ist leer</translation>
    </message>
    <message>
        <source>To store: %1.</source>
        <translation>Zu speichern: %1.</translation>
    </message>
    <message>
        <source>Skipped, not logins: %1.</source>
        <translation>Übersprungen, keine Anmeldungen: %1.</translation>
    </message>
    <message>
        <source>Skipped, already in the vault: %1.</source>
        <translation>Übersprungen, schon im Tresor: %1.</translation>
    </message>
    <message>
        <source>Not carried over (an entry keeps a user name, a password and a location): %1.</source>
        <translation>Nicht übernommen (ein Eintrag hat einen Benutzernamen, ein Passwort und eine Adresse): %1.</translation>
    </message>
    <message>
        <source>Cannot be stored: %1.</source>
        <translation>Nicht speicherbar: %1.</translation>
    </message>
    <message>
        <source>line %1</source>
        <translation>Zeile %1</translation>
    </message>
</context>
<context>
    <name>ImportSource</name>
    <message>
        <source>a CSV file</source>
        <translation>eine CSV-Datei</translation>
    </message>
    <message>
        <source>a KeePass database</source>
        <translation>eine KeePass-Datenbank</translation>
    </message>
    <message>
        <source>a KeePass XML export</source>
        <translation>ein KeePass-XML-Export</translation>
    </message>
    <message>
        <source>a Bitwarden JSON export</source>
        <translation>ein Bitwarden-JSON-Export</translation>
    </message>
    <message>
        <source>a 1Password export</source>
        <translation>ein 1Password-Export</translation>
    </message>
    <message>
        <source>a pass store</source>
        <translation>ein pass-Speicher</translation>
    </message>
    <message>
        <source>a file of no known kind</source>
        <translation>eine Datei unbekannter Art</translation>
    </message>
</context>
<context>
    <name>MasterPasswordCommands</name>
    <message>
        <source>The vault is unchanged.</source>
        <translation>Der Tresor ist unverändert.</translation>
    </message>
    <message>
        <source>The vault is sealed: encrypted with your master password.</source>
        <translation>Der Tresor ist versiegelt: mit Ihrem Hauptpasswort verschlüsselt.</translation>
    </message>
    <message>
        <source>The vault is unsealed: scrambled, not encrypted.</source>
        <translation>Der Tresor ist entsiegelt: verschleiert, nicht verschlüsselt.</translation>
    </message>
    <message>
        <source>Master password changed.  Data saved.</source>
        <translation>Hauptpasswort geändert.  Daten gespeichert.</translation>
    </message>
    <message>
        <source>The master password is unchanged.</source>
        <translation>Das Hauptpasswort ist unverändert.</translation>
    </message>
    <message>
        <source>The vault file &quot;%1&quot; was changed by another program while the password was being changed. The master password is unchanged; try again.</source>
        <translation>Die Tresordatei „%1“ wurde von einem anderen Programm geändert, während das Passwort geändert wurde. Das Hauptpasswort ist unverändert; versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>OutsideChanges</name>
    <message>
        <source>Conflict Copy Found</source>
        <translation>Konfliktkopie gefunden</translation>
    </message>
    <message>
        <source>A file-sync program left a copy of the vault beside it:

%1

It holds changes made elsewhere at the same time as others here. Merge: take its changes into the list; it then moves into the backups folder. Not Now: leave it where it is.</source>
        <translation>Ein Synchronisationsprogramm hat neben dem Tresor eine Kopie davon abgelegt:

%1

Sie enthält Änderungen, die anderswo zur selben Zeit wie andere hier gemacht wurden. Zusammenführen: ihre Änderungen in die Liste übernehmen; die Kopie wird danach in den Ordner „backups“ verschoben. Nicht jetzt: sie bleibt, wo sie ist.</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Zusammenführen</translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>The conflict copy &quot;%1&quot; was left where it is: %2</source>
        <translation>Die Konfliktkopie „%1“ bleibt, wo sie ist: %2</translation>
    </message>
    <message>
        <source>The conflict copy &quot;%1&quot; cannot be opened: %2. It was left where it is.</source>
        <translation>Die Konfliktkopie „%1“ kann nicht geöffnet werden: %2. Sie bleibt, wo sie ist.</translation>
    </message>
    <message>
        <source>The copy was saved under another master password. Enter that password to merge it:</source>
        <translation>Die Kopie wurde unter einem anderen Hauptpasswort gespeichert. Geben Sie dieses Passwort ein, um sie zusammenzuführen:</translation>
    </message>
    <message>
        <source>it has another master password.</source>
        <translation>sie hat ein anderes Hauptpasswort.</translation>
    </message>
    <message>
        <source>nothing was merged.</source>
        <translation>es wurde nichts zusammengeführt.</translation>
    </message>
    <message>
        <source>  The copy could not be moved into backups: </source>
        <translation>  Die Kopie konnte nicht in den Ordner „backups“ verschoben werden: </translation>
    </message>
</context>
<context>
    <name>PasswordAudit</name>
    <message>
        <source>weak</source>
        <translation>schwach</translation>
    </message>
    <message>
        <source>same as the master password</source>
        <translation>identisch mit dem Hauptpasswort</translation>
    </message>
    <message>
        <source>no location</source>
        <translation>keine Adresse</translation>
    </message>
    <message numerus="yes">
        <source>reused by %n entries</source>
        <translation>
            <numerusform>von %n Eintrag verwendet</numerusform>
            <numerusform>von %n Einträgen verwendet</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PasswordGenerator</name>
    <message>
        <source>a passphrase has %1 to %2 words</source>
        <translation>eine Passphrase hat %1 bis %2 Wörter</translation>
    </message>
    <message>
        <source>the separator cannot hold &quot;|&quot; or characters the vault cannot store</source>
        <translation>das Trennzeichen darf weder „|“ noch Zeichen enthalten, die der Tresor nicht speichern kann</translation>
    </message>
    <message>
        <source>the word list is missing</source>
        <translation>die Wortliste fehlt</translation>
    </message>
    <message>
        <source>a password has %1 to %2 characters</source>
        <translation>ein Passwort hat %1 bis %2 Zeichen</translation>
    </message>
    <message>
        <source>choose at least one kind of character</source>
        <translation>wählen Sie mindestens eine Zeichenart</translation>
    </message>
</context>
<context>
    <name>PasswordStrength</name>
    <message>
        <source>very weak</source>
        <translation>sehr schwach</translation>
    </message>
    <message>
        <source>weak</source>
        <translation>schwach</translation>
    </message>
    <message>
        <source>fair</source>
        <translation>mittel</translation>
    </message>
    <message>
        <source>strong</source>
        <translation>stark</translation>
    </message>
    <message>
        <source>very strong</source>
        <translation>sehr stark</translation>
    </message>
    <message>
        <source>about 10^%1 guesses</source>
        <translation>etwa 10^%1 Rateversuche</translation>
    </message>
</context>
<context>
    <name>QtPlatform</name>
    <message>
        <source>Could not open the location: &quot;%1&quot; begins with &quot;-&quot; and is not a file or folder that exists.</source>
        <translation>Die Adresse konnte nicht geöffnet werden: „%1“ beginnt mit „-“ und ist keine vorhandene Datei und kein vorhandener Ordner.</translation>
    </message>
    <message>
        <source>Could not open the location: the desktop&apos;s opener (xdg-open) could not be started.</source>
        <translation>Die Adresse konnte nicht geöffnet werden: Das Öffnungsprogramm der Arbeitsumgebung (xdg-open) konnte nicht gestartet werden.</translation>
    </message>
</context>
<context>
    <name>RunningProgram</name>
    <message>
        <source>the channel of the running Corvelle is held by another user</source>
        <translation>der Kanal des laufenden Corvelle wird von einem anderen Benutzer belegt</translation>
    </message>
    <message>
        <source>the running Corvelle did not answer</source>
        <translation>das laufende Corvelle hat nicht geantwortet</translation>
    </message>
    <message>
        <source>the running Corvelle did not take the request</source>
        <translation>das laufende Corvelle hat die Anfrage nicht angenommen</translation>
    </message>
    <message>
        <source>another Corvelle listens for this vault</source>
        <translation>ein anderes Corvelle wartet bereits auf Anfragen zu diesem Tresor</translation>
    </message>
</context>
<context>
    <name>SaveVault</name>
    <message>
        <source>Save failed: %1</source>
        <translation>Speichern fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Your change was not saved; the file still holds what it held before.</source>
        <translation>Ihre Änderung wurde nicht gespeichert; die Datei enthält weiterhin, was sie vorher enthielt.</translation>
    </message>
    <message>
        <source>Not saved: the vault file was changed by another program.</source>
        <translation>Nicht gespeichert: Die Tresordatei wurde von einem anderen Programm geändert.</translation>
    </message>
    <message>
        <source>now has another master password</source>
        <translation>hat jetzt ein anderes Hauptpasswort</translation>
    </message>
    <message>
        <source>cannot be read: %1</source>
        <translation>kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The vault file &quot;%1&quot; was changed by another program after Corvelle read it, and that version %2, so it cannot be merged with yours.

Keep Mine: save this version; the other one is kept in the backups folder.
Cancel: save nothing now.</source>
        <translation>Die Tresordatei „%1“ wurde von einem anderen Programm geändert, nachdem Corvelle sie gelesen hatte, und diese Fassung %2; daher kann sie nicht mit Ihrer zusammengeführt werden.

Meine behalten: diese Fassung speichern; die andere wird im Ordner „backups“ aufbewahrt.
Abbrechen: jetzt nichts speichern.</translation>
    </message>
    <message>
        <source>Vault Changed</source>
        <translation>Tresor geändert</translation>
    </message>
    <message>
        <source>Keep Mine</source>
        <translation>Meine behalten</translation>
    </message>
    <message>
        <source>Saved %1; the other version is in the backups folder.</source>
        <translation>Am %1 gespeichert; die andere Fassung liegt im Ordner „backups“.</translation>
    </message>
    <message>
        <source>%1.  Data saved.</source>
        <translation>%1.  Daten gespeichert.</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>Am %1 gespeichert</translation>
    </message>
    <message>
        <source>%1  No backup was kept: %2</source>
        <translation>%1  Es wurde keine Sicherung angelegt: %2</translation>
    </message>
    <message>
        <source>The vault file was changed by another program, and that version %1; nothing is saved over it without asking.</source>
        <translation>Die Tresordatei wurde von einem anderen Programm geändert, und diese Fassung %1; nichts wird ohne Nachfrage darüber gespeichert.</translation>
    </message>
    <message numerus="yes">
        <source>Merged %n changes made outside</source>
        <translation>
            <numerusform>%n Änderung von außen übernommen</numerusform>
            <numerusform>%n Änderungen von außen übernommen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SealedVault</name>
    <message>
        <source>it is not a sealed vault</source>
        <translation>sie ist kein versiegelter Tresor</translation>
    </message>
    <message>
        <source>the sealed vault is cut short (%1 bytes)</source>
        <translation>der versiegelte Tresor ist abgeschnitten (%1 Bytes)</translation>
    </message>
    <message>
        <source>it is sealed in format version %1, which this program does not know</source>
        <translation>sie ist im Format Version %1 versiegelt, das dieses Programm nicht kennt</translation>
    </message>
    <message>
        <source>its header names a key derivation this program does not know</source>
        <translation>ihr Dateikopf nennt eine Schlüsselableitung, die dieses Programm nicht kennt</translation>
    </message>
    <message>
        <source>its header asks for %1 MiB of memory to open it, which is not a sensible amount</source>
        <translation>ihr Dateikopf verlangt zum Öffnen %1 MiB Speicher, was keine sinnvolle Menge ist</translation>
    </message>
    <message>
        <source>its header asks for %1 passes of the key derivation, which is not a sensible number</source>
        <translation>ihr Dateikopf verlangt %1 Durchläufe der Schlüsselableitung, was keine sinnvolle Zahl ist</translation>
    </message>
    <message>
        <source>its header has an empty salt</source>
        <translation>ihr Dateikopf hat ein leeres Salt</translation>
    </message>
    <message>
        <source>its header asks for %1 MiB of memory to open it, which this machine cannot give</source>
        <translation>ihr Dateikopf verlangt zum Öffnen %1 MiB Speicher, die dieser Rechner nicht bereitstellen kann</translation>
    </message>
</context>
<context>
    <name>StrengthMeter</name>
    <message>
        <source>Strength</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>UserChannel</name>
    <message>
        <source>another user&apos;s program holds the channel &quot;%1&quot;</source>
        <translation>der Kanal „%1“ wird vom Programm eines anderen Benutzers belegt</translation>
    </message>
    <message>
        <source>the channel &quot;%1&quot; cannot be had</source>
        <translation>der Kanal „%1“ ist nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>Vault</name>
    <message>
        <source>the vault is locked</source>
        <translation>der Tresor ist gesperrt</translation>
    </message>
    <message>
        <source>the master password was not given</source>
        <translation>das Hauptpasswort wurde nicht eingegeben</translation>
    </message>
    <message>
        <source>another master password</source>
        <translation>anderes Hauptpasswort</translation>
    </message>
    <message>
        <source>sealed with another key: opened when restored</source>
        <translation>mit einem anderen Schlüssel versiegelt: wird beim Wiederherstellen geöffnet</translation>
    </message>
    <message>
        <source>cannot be read: %1</source>
        <translation>kann nicht gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>VaultBackups</name>
    <message>
        <source>the folder &quot;%1&quot; is a link to another place</source>
        <translation>der Ordner „%1“ ist eine Verknüpfung zu einem anderen Ort</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder</source>
        <translation>„%1“ ist kein Ordner</translation>
    </message>
    <message>
        <source>the folder &quot;%1&quot; belongs to another user</source>
        <translation>der Ordner „%1“ gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <source>the folder &quot;%1&quot; is open to other users</source>
        <translation>der Ordner „%1“ ist für andere Benutzer zugänglich</translation>
    </message>
</context>
<context>
    <name>VaultExchange</name>
    <message>
        <source>Any file Corvelle imports (*)</source>
        <translation>Jede Datei, die Corvelle importiert (*)</translation>
    </message>
    <message>
        <source>CSV file (*.csv)</source>
        <translation>CSV-Datei (*.csv)</translation>
    </message>
    <message>
        <source>KeePass database (*.kdbx)</source>
        <translation>KeePass-Datenbank (*.kdbx)</translation>
    </message>
    <message>
        <source>KeePass XML export (*.xml)</source>
        <translation>KeePass-XML-Export (*.xml)</translation>
    </message>
    <message>
        <source>Bitwarden JSON export (*.json)</source>
        <translation>Bitwarden-JSON-Export (*.json)</translation>
    </message>
    <message>
        <source>1Password export (*.1pux)</source>
        <translation>1Password-Export (*.1pux)</translation>
    </message>
    <message>
        <source>pass store: any file in it (*.gpg)</source>
        <translation>pass-Speicher: eine beliebige Datei darin (*.gpg)</translation>
    </message>
    <message>
        <source>KeePass XML file (*.xml)</source>
        <translation>KeePass-XML-Datei (*.xml)</translation>
    </message>
    <message>
        <source>KeePassXC CSV file (*.csv)</source>
        <translation>KeePassXC-CSV-Datei (*.csv)</translation>
    </message>
    <message>
        <source>Bitwarden CSV file (*.csv)</source>
        <translation>Bitwarden-CSV-Datei (*.csv)</translation>
    </message>
    <message>
        <source>Import from File</source>
        <translation>Aus Datei importieren</translation>
    </message>
    <message>
        <source>This password (or key file) does not open the database. Please try again.</source>
        <translation>Dieses Passwort (oder diese Schlüsseldatei) öffnet die Datenbank nicht. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>From &quot;%1&quot;, %2:</source>
        <translation>Aus „%1“, %2:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be imported: %2.

Nothing was stored.</source>
        <translation>„%1“ konnte nicht importiert werden: %2.

Es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>Export to File</source>
        <translation>In Datei exportieren</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is the vault or a file Corvelle keeps beside it. Please export to a file elsewhere.</source>
        <translation>„%1“ ist der Tresor oder eine Datei, die Corvelle daneben aufbewahrt. Bitte exportieren Sie in eine Datei an anderer Stelle.</translation>
    </message>
    <message>
        <source>The file will hold every password in plain text. Keep it where only you can reach it, and delete it when you no longer need it.</source>
        <translation>Die Datei wird alle Passwörter im Klartext enthalten. Bewahren Sie sie dort auf, wo nur Sie sie erreichen, und löschen Sie sie, wenn Sie sie nicht mehr brauchen.</translation>
    </message>
    <message>
        <source>Could not export to &quot;%1&quot;: %2.

Nothing was written.</source>
        <translation>Export nach „%1“ nicht möglich: %2.

Es wurde nichts geschrieben.</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n entries to %1.</source>
        <translation>
            <numerusform>%n Eintrag nach %1 exportiert.</numerusform>
            <numerusform>%n Einträge nach %1 exportiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
</context>
<context>
    <name>VaultLock</name>
    <message>
        <source>the lock file &quot;%1&quot; cannot be created: %2</source>
        <translation>die Sperrdatei „%1“ kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>another program has it open</source>
        <translation>ein anderes Programm hat sie geöffnet</translation>
    </message>
    <message>
        <source>the lock file &quot;%1&quot; cannot be locked: %2</source>
        <translation>die Sperrdatei „%1“ kann nicht gesperrt werden: %2</translation>
    </message>
    <message>
        <source>the lock file &quot;%1&quot; keeps being replaced</source>
        <translation>die Sperrdatei „%1“ wird immer wieder ersetzt</translation>
    </message>
</context>
<context>
    <name>VaultMerge</name>
    <message>
        <source>no changes</source>
        <translation>keine Änderungen</translation>
    </message>
    <message>
        <source>%1 added, %2 changed, %3 removed</source>
        <translation>%1 hinzugefügt, %2 geändert, %3 entfernt</translation>
    </message>
</context>
<context>
    <name>VaultOperations</name>
    <message>
        <source>The program will close now without changing the file.</source>
        <translation>Das Programm wird jetzt beendet, ohne die Datei zu ändern.</translation>
    </message>
    <message>
        <source>Corvelle is already open with the vault file &quot;%1&quot;. Use the window that is open; this one will close without changing the file.</source>
        <translation>Corvelle ist bereits mit der Tresordatei „%1“ geöffnet. Verwenden Sie das geöffnete Fenster; dieses wird beendet, ohne die Datei zu ändern.</translation>
    </message>
    <message>
        <source>%1 (process %2) is using the vault file &quot;%3&quot;. Try again when it has finished; this one will close without changing the file.</source>
        <translation>%1 (Prozess %2) verwendet die Tresordatei „%3“. Versuchen Sie es erneut, wenn es fertig ist; dieses Programm wird beendet, ohne die Datei zu ändern.</translation>
    </message>
    <message>
        <source>Corvelle keeps its vault in the folder &quot;%1&quot; and needs to write to it. The program will close now.</source>
        <translation>Corvelle bewahrt seinen Tresor im Ordner „%1“ auf und muss darin schreiben können. Das Programm wird jetzt beendet.</translation>
    </message>
    <message>
        <source>The master password was not stored. Please try again.</source>
        <translation>Das Hauptpasswort wurde nicht gespeichert. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The vault file &quot;%1&quot; was changed by another program while Corvelle waited for the new master password. Nothing was written; the program will close now. Open it again to open the new version.</source>
        <translation>Die Tresordatei „%1“ wurde von einem anderen Programm geändert, während Corvelle auf das neue Hauptpasswort wartete. Es wurde nichts geschrieben; das Programm wird jetzt beendet. Starten Sie es erneut, um die neue Fassung zu öffnen.</translation>
    </message>
    <message>
        <source>Password created successfully</source>
        <translation>Passwort erfolgreich angelegt</translation>
    </message>
    <message numerus="yes">
        <source>Loaded %n entries</source>
        <translation>
            <numerusform>%n Eintrag geladen</numerusform>
            <numerusform>%n Einträge geladen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VaultSession</name>
    <message>
        <source>the folder could not be created</source>
        <translation>der Ordner konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>the key could not be derived: the system could not give %1 MiB of memory</source>
        <translation>der Schlüssel konnte nicht abgeleitet werden: Das System konnte keine %1 MiB Speicher bereitstellen</translation>
    </message>
    <message>
        <source>the vault is sealed and has not been opened with its master password</source>
        <translation>der Tresor ist versiegelt und wurde nicht mit seinem Hauptpasswort geöffnet</translation>
    </message>
    <message>
        <source>the key could not be derived</source>
        <translation>der Schlüssel konnte nicht abgeleitet werden</translation>
    </message>
    <message>
        <source>the sealed vault does not open with this run&apos;s master password</source>
        <translation>der versiegelte Tresor lässt sich mit dem Hauptpasswort dieser Sitzung nicht öffnen</translation>
    </message>
    <message>
        <source>the vault file was changed by another program</source>
        <translation>die Tresordatei wurde von einem anderen Programm geändert</translation>
    </message>
    <message>
        <source>the vault is sealed already</source>
        <translation>der Tresor ist bereits versiegelt</translation>
    </message>
    <message>
        <source>the system gave no reason</source>
        <translation>das System hat keinen Grund genannt</translation>
    </message>
    <message>
        <source>the other version could not be kept in backups: %1</source>
        <translation>die andere Fassung konnte nicht im Ordner „backups“ aufbewahrt werden: %1</translation>
    </message>
    <message>
        <source>the file is damaged: its seal does not check out</source>
        <translation>die Datei ist beschädigt: ihre Versiegelung ist nicht stimmig</translation>
    </message>
    <message>
        <source>Sorry, the password you entered was not correct, or the file is damaged.</source>
        <translation>Das eingegebene Passwort ist leider nicht korrekt, oder die Datei ist beschädigt.</translation>
    </message>
</context>
<context>
    <name>VaultShape</name>
    <message>
        <source>the file is empty: it is not a Corvelle vault</source>
        <translation>die Datei ist leer: sie ist kein Corvelle-Tresor</translation>
    </message>
    <message>
        <source>the file is a new vault from before its master password was chosen: it holds no entries</source>
        <translation>die Datei ist ein neuer Tresor aus der Zeit, bevor sein Hauptpasswort gewählt wurde: sie enthält keine Einträge</translation>
    </message>
    <message>
        <source>the file holds a master password and no entries, as a vault does before its first save, or one cut short after its first line</source>
        <translation>die Datei enthält ein Hauptpasswort und keine Einträge, wie ein Tresor vor seiner ersten Speicherung oder einer, der nach seiner ersten Zeile abgeschnitten wurde</translation>
    </message>
    <message>
        <source>the file is cut short: it does not end as every saved vault ends, so entries may be missing from it</source>
        <translation>die Datei ist abgeschnitten: sie endet nicht so, wie jeder gespeicherte Tresor endet; es können also Einträge fehlen</translation>
    </message>
    <message>
        <source>the file is not a Corvelle vault</source>
        <translation>die Datei ist kein Corvelle-Tresor</translation>
    </message>
    <message>
        <source>the file is %1 MB, far larger than any vault: it is not a Corvelle vault</source>
        <translation>die Datei ist %1 MB groß, weit größer als jeder Tresor: sie ist kein Corvelle-Tresor</translation>
    </message>
</context>
<context>
    <name>VaultSync</name>
    <message>
        <source> A conflict copy was kept beside the vault.</source>
        <translation> Eine Konfliktkopie wurde neben dem Tresor aufbewahrt.</translation>
    </message>
    <message>
        <source>Not synced: %1</source>
        <translation>Nicht synchronisiert: %1</translation>
    </message>
    <message>
        <source>the sync did not finish.</source>
        <translation>die Synchronisierung wurde nicht beendet.</translation>
    </message>
    <message>
        <source>Not synced: corvelle-cli could not be started.</source>
        <translation>Nicht synchronisiert: corvelle-cli konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Syncing...</source>
        <translation>Wird synchronisiert …</translation>
    </message>
</context>
<context>
    <name>VaultText</name>
    <message>
        <source>You must enter a password that is at least 4 characters long</source>
        <translation>Das Passwort muss mindestens 4 Zeichen lang sein</translation>
    </message>
    <message>
        <source>master password</source>
        <translation>Hauptpasswort</translation>
    </message>
    <message>
        <source>The master password cannot begin with &quot;%1&quot;: a vault file that begins so would be taken for a sealed one. Please choose another.</source>
        <translation>Das Hauptpasswort darf nicht mit „%1“ beginnen: Eine Tresordatei, die so beginnt, würde für eine versiegelte gehalten. Bitte wählen Sie ein anderes.</translation>
    </message>
    <message>
        <source>The %1 cannot contain &quot;|||&quot;: the vault file uses it to separate the parts of an entry.</source>
        <translation>Das Feld „%1“ darf „|||“ nicht enthalten: Die Tresordatei trennt damit die Teile eines Eintrags.</translation>
    </message>
    <message>
        <source>The %1 cannot end with &quot;|&quot;: the vault file could not tell it apart from the &quot;|||&quot; that follows it.</source>
        <translation>Das Feld „%1“ darf nicht auf „|“ enden: Die Tresordatei könnte es nicht vom folgenden „|||“ unterscheiden.</translation>
    </message>
    <message>
        <source>user name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>website</source>
        <translation>Website</translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>Your entries are kept in %1. </source>
        <translation>Ihre Einträge werden in %1 aufbewahrt. </translation>
    </message>
    <message>
        <source>It lies next to the program, so the program and the vault move together. </source>
        <translation>Die Datei liegt neben dem Programm, sodass Programm und Tresor zusammen umziehen. </translation>
    </message>
    <message>
        <source>To keep them next to the program instead, move data.enc into the program&apos;s folder while Corvelle is closed. </source>
        <translation>Um sie stattdessen neben dem Programm aufzubewahren, verschieben Sie data.enc bei geschlossenem Corvelle in den Ordner des Programms. </translation>
    </message>
    <message>
        <source>The file is sealed: encrypted with your master password, so a copy of it is of no use without that password. Older programs that read data.enc cannot open it.</source>
        <translation>Die Datei ist versiegelt: mit Ihrem Hauptpasswort verschlüsselt, sodass eine Kopie ohne dieses Passwort nutzlos ist. Ältere Programme, die data.enc lesen, können sie nicht öffnen.</translation>
    </message>
    <message>
        <source>The file is scrambled so that it does not read as plain text; it is not encrypted, so keep it where only you can reach it, or seal it (File &gt; Seal Vault...).</source>
        <translation>Die Datei ist verschleiert, damit sie sich nicht als Klartext liest; sie ist nicht verschlüsselt. Bewahren Sie sie daher so auf, dass nur Sie sie erreichen, oder versiegeln Sie sie (Datei &gt; Tresor versiegeln …).</translation>
    </message>
    <message>
        <source>Your Program Name</source>
        <translation>Name Ihres Programms</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Owned By:</source>
        <translation>Inhaber:</translation>
    </message>
    <message>
        <source>Website:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>Opens the homepage in your browser</source>
        <translation>Öffnet die Homepage in Ihrem Browser</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
</context>
<context>
    <name>frmAdd</name>
    <message>
        <source>Username:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Website:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <source>Add an entry</source>
        <translation>Eintrag hinzufügen</translation>
    </message>
    <message>
        <source>Edit an entry</source>
        <translation>Eintrag bearbeiten</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>You must enter a username</source>
        <translation>Sie müssen einen Benutzernamen eingeben</translation>
    </message>
    <message>
        <source>You must enter a password</source>
        <translation>Sie müssen ein Passwort eingeben</translation>
    </message>
</context>
<context>
    <name>frmAutoType</name>
    <message>
        <source>Auto-Type</source>
        <translation>Auto-Type</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Logins</source>
        <translation>Anmeldungen</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 auf %2</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tippen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>frmBrowserAccess</name>
    <message>
        <source>%1 asks for the login of %2 at %3.</source>
        <translation>%1 fragt nach der Anmeldung von %2 auf %3.</translation>
    </message>
    <message>
        <source>Browser Access</source>
        <translation>Browserzugriff</translation>
    </message>
    <message>
        <source>Logins</source>
        <translation>Anmeldungen</translation>
    </message>
    <message>
        <source>Allow Once</source>
        <translation>Einmal erlauben</translation>
    </message>
    <message>
        <source>Always Allow</source>
        <translation>Immer erlauben</translation>
    </message>
    <message>
        <source>Deny</source>
        <translation>Verweigern</translation>
    </message>
</context>
<context>
    <name>frmChangePassword</name>
    <message>
        <source>Change Master Password</source>
        <translation>Hauptpasswort ändern</translation>
    </message>
    <message>
        <source>Current password:</source>
        <translation>Aktuelles Passwort:</translation>
    </message>
    <message>
        <source>New password:</source>
        <translation>Neues Passwort:</translation>
    </message>
    <message>
        <source>Retype new password:</source>
        <translation>Neues Passwort wiederholen:</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Your passwords did not match.  Please try again.</source>
        <translation>Die Passwörter stimmen nicht überein.  Bitte versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>frmChangesOutside</name>
    <message>
        <source>Keep mine</source>
        <translation>Meine behalten</translation>
    </message>
    <message>
        <source>Keep theirs</source>
        <translation>Andere behalten</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Beide behalten</translation>
    </message>
    <message>
        <source>Changes Made Outside</source>
        <translation>Änderungen von außen</translation>
    </message>
    <message>
        <source>Another program changed the vault file after Corvelle read it. Its changes and yours were merged, except for 1 entry changed on both sides. Choose what to keep for each:</source>
        <translation>Ein anderes Programm hat die Tresordatei geändert, nachdem Corvelle sie gelesen hatte. Seine und Ihre Änderungen wurden zusammengeführt, bis auf 1 Eintrag, der auf beiden Seiten geändert wurde. Wählen Sie, was jeweils behalten werden soll:</translation>
    </message>
    <message>
        <source>Another program changed the vault file after Corvelle read it. Its changes and yours were merged, except for %1 entries changed on both sides. Choose what to keep for each:</source>
        <translation>Ein anderes Programm hat die Tresordatei geändert, nachdem Corvelle sie gelesen hatte. Seine und Ihre Änderungen wurden zusammengeführt, bis auf %1 Einträge, die auf beiden Seiten geändert wurden. Wählen Sie, was jeweils behalten werden soll:</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 bei %2</translation>
    </message>
    <message>
        <source>Mine:</source>
        <translation>Meine:</translation>
    </message>
    <message>
        <source>Theirs:</source>
        <translation>Andere:</translation>
    </message>
    <message>
        <source>Show passwords</source>
        <translation>Passwörter anzeigen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>(deleted)</source>
        <translation>(gelöscht)</translation>
    </message>
    <message>
        <source>User name: %1    Password: %2    Location: %3</source>
        <translation>Benutzername: %1    Passwort: %2    Adresse: %3</translation>
    </message>
</context>
<context>
    <name>frmDatabasePassword</name>
    <message>
        <source>Database Password</source>
        <translation>Datenbankpasswort</translation>
    </message>
    <message>
        <source>Master password of &quot;%1&quot;:</source>
        <translation>Hauptpasswort von „%1“:</translation>
    </message>
    <message>
        <source>Master password</source>
        <translation>Hauptpasswort</translation>
    </message>
    <message>
        <source>Key file (only if the database has one):</source>
        <translation>Schlüsseldatei (nur wenn die Datenbank eine hat):</translation>
    </message>
    <message>
        <source>Key file</source>
        <translation>Schlüsseldatei</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen …</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Key File</source>
        <translation>Schlüsseldatei</translation>
    </message>
    <message>
        <source>Key files (*.keyx *.key)</source>
        <translation>Schlüsseldateien (*.keyx *.key)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>frmGenerate</name>
    <message>
        <source>Generate Password</source>
        <translation>Passwort erzeugen</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Upper case</source>
        <translation>Großbuchstaben</translation>
    </message>
    <message>
        <source>Lower case</source>
        <translation>Kleinbuchstaben</translation>
    </message>
    <message>
        <source>Digits</source>
        <translation>Ziffern</translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation>Sonderzeichen</translation>
    </message>
    <message>
        <source>Avoid look-alike characters</source>
        <translation>Ähnlich aussehende Zeichen vermeiden</translation>
    </message>
    <message>
        <source>Passphrase</source>
        <translation>Passphrase</translation>
    </message>
    <message>
        <source>Words</source>
        <translation>Wörter</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Trennzeichen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Length:</source>
        <translation>Länge:</translation>
    </message>
    <message>
        <source>Words:</source>
        <translation>Wörter:</translation>
    </message>
    <message>
        <source>Separator:</source>
        <translation>Trennzeichen:</translation>
    </message>
    <message>
        <source>Preview:</source>
        <translation>Vorschau:</translation>
    </message>
    <message>
        <source>Use</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>frmImport</name>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>These logins cannot be stored and are left out:</source>
        <translation>Diese Anmeldungen können nicht gespeichert werden und bleiben weg:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>frmPass</name>
    <message>
        <source>Because this is the first time you have used %1, you will need to create a master password.  This password will be required to open the program from now on, and can not be reset.<byte value="xd"/>
<byte value="xd"/>
Please enter a password that you will not forget.</source>
        <translation>Da Sie %1 zum ersten Mal verwenden, müssen Sie ein Hauptpasswort anlegen.  Dieses Passwort wird von nun an zum Öffnen des Programms benötigt und kann nicht zurückgesetzt werden.<byte value="xd"/>
<byte value="xd"/>
Bitte geben Sie ein Passwort ein, das Sie nicht vergessen.</translation>
    </message>
    <message>
        <source>Password Required</source>
        <translation>Passwort erforderlich</translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation>Bitte geben Sie Ihr Passwort ein</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Retype Password:</source>
        <translation>Bestätigung:</translation>
    </message>
    <message>
        <source>Retype Password</source>
        <translation>Passwort bestätigen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Your passwords did not match.  Please try again.</source>
        <translation>Die Passwörter stimmen nicht überein.  Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The program will close now without changing the file.</source>
        <translation>Das Programm wird jetzt beendet, ohne die Datei zu ändern.</translation>
    </message>
    <message>
        <source>Incorrect Password</source>
        <translation>Falsches Passwort</translation>
    </message>
    <message>
        <source>Only 3 tries allowed.  Click Ok to close.</source>
        <translation>Nur 3 Versuche erlaubt.  Klicken Sie auf OK, um das Programm zu beenden.</translation>
    </message>
</context>
<context>
    <name>frmReport</name>
    <message>
        <source>Password Report</source>
        <translation>Passwortbericht</translation>
    </message>
    <message>
        <source>Weak below:</source>
        <translation>Schwach unter:</translation>
    </message>
    <message>
        <source>Weak below</source>
        <translation>Schwach unter</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Website/Location</source>
        <translation>Website/Adresse</translation>
    </message>
    <message>
        <source>Reasons</source>
        <translation>Gründe</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Exportieren …</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Export Report</source>
        <translation>Bericht exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>The report could not be written to &quot;%1&quot;: %2</source>
        <translation>Der Bericht konnte nicht nach „%1“ geschrieben werden: %2</translation>
    </message>
    <message>
        <source>en_US</source>
        <comment>the locale whose way of writing numbers the report uses</comment>
        <translation>de_DE</translation>
    </message>
    <message>
        <source>Checked %1 of %2 passwords</source>
        <translation>%1 von %2 Passwörtern geprüft</translation>
    </message>
</context>
<context>
    <name>frmRestore</name>
    <message>
        <source>Restore from Backup</source>
        <translation>Aus Sicherung wiederherstellen</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>Sicherungen</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Entries</source>
        <translation>Einträge</translation>
    </message>
    <message>
        <source>Changes</source>
        <translation>Änderungen</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The backup &quot;%1&quot; cannot be read: %2</source>
        <translation>Die Sicherung „%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>This backup was saved under another master password. Enter that password to restore it:</source>
        <translation>Diese Sicherung wurde unter einem anderen Hauptpasswort gespeichert. Geben Sie dieses Passwort ein, um sie wiederherzustellen:</translation>
    </message>
</context>
<context>
    <name>frmSaveLogin</name>
    <message>
        <source>Save the login of %1 for %2?</source>
        <translation>Anmeldung von %1 für %2 speichern?</translation>
    </message>
    <message>
        <source>Save Login</source>
        <translation>Anmeldung speichern</translation>
    </message>
    <message>
        <source>The vault holds another password for %1 there. Update replaces it; Save keeps both.</source>
        <translation>Der Tresor enthält dort ein anderes Passwort für %1. Aktualisieren ersetzt es; Speichern behält beide.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>Nicht jetzt</translation>
    </message>
</context>
<context>
    <name>frmSeal</name>
    <message>
        <source>Your vault is sealed: encrypted with your master password.

Unsealing writes it back as the older kind of file, which is only scrambled. Anyone who gets a copy of that file (a backup, a synced folder, a lost laptop) can read every entry and the master password without knowing it. Unseal only if you need to open the vault with an older program.</source>
        <translation>Ihr Tresor ist versiegelt: mit Ihrem Hauptpasswort verschlüsselt.

Beim Entsiegeln wird er wieder als ältere Dateiart geschrieben, die nur verschleiert ist. Wer eine Kopie dieser Datei bekommt (eine Sicherung, ein synchronisierter Ordner, ein verlorener Laptop), kann jeden Eintrag und das Hauptpasswort lesen, ohne es zu kennen. Entsiegeln Sie nur, wenn Sie den Tresor mit einem älteren Programm öffnen müssen.</translation>
    </message>
    <message>
        <source>Your vault is scrambled, not encrypted: anyone who gets a copy of data.enc (a backup, a synced folder, a lost laptop) can read every entry and your master password without knowing it.

Sealing encrypts the file with your master password, so that such a copy is of no use without it. It does not protect you from someone who learns your master password, or who can run programs as you while Corvelle is open.

Older programs that read data.enc cannot open a sealed vault; you can unseal it again here at any time.</source>
        <translation>Ihr Tresor ist verschleiert, nicht verschlüsselt: Wer eine Kopie von data.enc bekommt (eine Sicherung, ein synchronisierter Ordner, ein verlorener Laptop), kann jeden Eintrag und Ihr Hauptpasswort lesen, ohne es zu kennen.

Beim Versiegeln wird die Datei mit Ihrem Hauptpasswort verschlüsselt, sodass eine solche Kopie ohne dieses nutzlos ist. Es schützt Sie nicht vor jemandem, der Ihr Hauptpasswort erfährt oder der Programme unter Ihrem Konto ausführen kann, während Corvelle geöffnet ist.

Ältere Programme, die data.enc lesen, können einen versiegelten Tresor nicht öffnen; Sie können ihn hier jederzeit wieder entsiegeln.</translation>
    </message>
    <message>
        <source>Unseal Vault</source>
        <translation>Tresor entsiegeln</translation>
    </message>
    <message>
        <source>Seal Vault</source>
        <translation>Tresor versiegeln</translation>
    </message>
    <message>
        <source>Master password</source>
        <translation>Hauptpasswort</translation>
    </message>
    <message>
        <source>Master password:</source>
        <translation>Hauptpasswort:</translation>
    </message>
    <message>
        <source>Unseal</source>
        <translation>Entsiegeln</translation>
    </message>
    <message>
        <source>Seal</source>
        <translation>Versiegeln</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>frmSettings</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Clear copied passwords after (seconds):</source>
        <translation>Kopierte Passwörter aus der Zwischenablage entfernen nach (Sekunden):</translation>
    </message>
    <message>
        <source>Clear copied user names and locations too</source>
        <translation>Kopierte Benutzernamen und Adressen ebenfalls aus der Zwischenablage entfernen</translation>
    </message>
    <message>
        <source>Lock after this many idle minutes:</source>
        <translation>Bei Inaktivität sperren nach (Minuten):</translation>
    </message>
    <message>
        <source>Lock when the session locks</source>
        <translation>Sperren, wenn die Sitzung gesperrt wird</translation>
    </message>
    <message>
        <source>Newest backups kept:</source>
        <translation>Aufbewahrte neueste Sicherungen:</translation>
    </message>
    <message>
        <source>Days that keep their newest backup:</source>
        <translation>Tage, deren neueste Sicherung aufbewahrt wird:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The vault is sealed: encrypted with your master password.</source>
        <translation>Der Tresor ist versiegelt: mit Ihrem Hauptpasswort verschlüsselt.</translation>
    </message>
    <message>
        <source>The vault is not sealed: scrambled, not encrypted. File &gt; Seal Vault... encrypts it with your master password.</source>
        <translation>Der Tresor ist nicht versiegelt: verschleiert, nicht verschlüsselt. Datei &gt; Tresor versiegeln … verschlüsselt ihn mit Ihrem Hauptpasswort.</translation>
    </message>
    <message>
        <source>Sites allowed to fill:</source>
        <translation>Seiten, die ausgefüllt werden dürfen:</translation>
    </message>
    <message>
        <source>Sites allowed to fill</source>
        <translation>Seiten, die ausgefüllt werden dürfen</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Auto-Type shortcut</source>
        <translation>Auto-Type-Tastenkürzel</translation>
    </message>
    <message>
        <source>Auto-Type shortcut:</source>
        <translation>Auto-Type-Tastenkürzel:</translation>
    </message>
    <message>
        <source>Auto-Type key delay (ms):</source>
        <translation>Auto-Type-Tastenpause (ms):</translation>
    </message>
</context>
<context>
    <name>frmSplash</name>
    <message>
        <source>Corvelle is starting</source>
        <translation>Corvelle wird gestartet</translation>
    </message>
</context>
<context>
    <name>modGlobals</name>
    <message>
        <source>Could not create the vault file &quot;%1&quot;: %2.

%3</source>
        <translation>Die Tresordatei „%1“ konnte nicht angelegt werden: %2.

%3</translation>
    </message>
    <message>
        <source>Could not lock the vault file &quot;%1&quot;: %2.

%3</source>
        <translation>Die Tresordatei „%1“ konnte nicht gesperrt werden: %2.

%3</translation>
    </message>
    <message>
        <source>Could not open the vault file &quot;%1&quot;: %2.

%3</source>
        <translation>Die Tresordatei „%1“ konnte nicht geöffnet werden: %2.

%3</translation>
    </message>
    <message>
        <source>Could not read the vault file &quot;%1&quot;: %2.

%3</source>
        <translation>Die Tresordatei „%1“ konnte nicht gelesen werden: %2.

%3</translation>
    </message>
    <message>
        <source>Could not write the vault file &quot;%1&quot;: %2.

%3</source>
        <translation>Die Tresordatei „%1“ konnte nicht geschrieben werden: %2.

%3</translation>
    </message>
    <message>
        <source>Could not save the vault file &quot;%1&quot;: %2.

%3</source>
        <translation>Die Tresordatei „%1“ konnte nicht gespeichert werden: %2.

%3</translation>
    </message>
    <message>
        <source>Sorry, the password you entered was not correct.</source>
        <translation>Das eingegebene Passwort ist leider nicht korrekt.</translation>
    </message>
</context>
<context>
    <name>modListViewEnh</name>
    <message>
        <source>Error%1	Index out of bounds</source>
        <translation>Fehler %1	Index außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>Error in Function : EnhListView_SortColumns</source>
        <translation>Fehler in Funktion: EnhListView_SortColumns</translation>
    </message>
</context>
</TS>
