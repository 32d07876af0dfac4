<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>Corvanne</source>
        <translation>Corvanne</translation>
    </message>
    <message>
        <source>Version: </source>
        <translation>Version: </translation>
    </message>
    <message>
        <source>Copyright Vek Software. All rights reserved.</source>
        <translation>Copyright Vek Software. Alle Rechte vorbehalten.</translation>
    </message>
    <message>
        <source>Corvanne is a convenient program for restoring old photos. In it you can:</source>
        <translation>Corvanne ist ein praktisches Programm zum Restaurieren alter Fotos. Damit können Sie:</translation>
    </message>
    <message>
        <source>Remove cracks, stains, scratches, kinks and other defects</source>
        <translation>Risse, Flecken, Kratzer, Knicke und andere Schäden entfernen</translation>
    </message>
    <message>
        <source>Make a black and white photo color in a couple of mouse clicks</source>
        <translation>Ein Schwarzweißfoto mit wenigen Mausklicks einfärben</translation>
    </message>
    <message>
        <source>Fix distorted colors in any photos</source>
        <translation>Verfälschte Farben in beliebigen Fotos korrigieren</translation>
    </message>
    <message>
        <source>Add captions with captions and stylish effects</source>
        <translation>Beschriftungen und stilvolle Effekte hinzufügen</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>AddTextPresetDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Background color:</source>
        <translation>Hintergrundfarbe:</translation>
    </message>
    <message>
        <source>Background type:</source>
        <translation>Hintergrundart:</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Weichzeichnen</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Einfarbig</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>AdjustmentBrushWidget</name>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplizieren</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Negativ multiplizieren</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Ineinanderkopieren</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Abdunkeln</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Aufhellen</translation>
    </message>
    <message>
        <source>Color dodge</source>
        <translation>Farbig abwedeln</translation>
    </message>
    <message>
        <source>Color burn</source>
        <translation>Farbig nachbelichten</translation>
    </message>
    <message>
        <source>Hard light</source>
        <translation>Hartes Licht</translation>
    </message>
    <message>
        <source>Soft light</source>
        <translation>Weiches Licht</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenz</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Ausschluss</translation>
    </message>
    <message>
        <source>Adjustment brush</source>
        <translation>Korrekturpinsel</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Grundlagen</translation>
    </message>
    <message>
        <source>Brush</source>
        <translation>Pinsel</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Weiche Kante</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Bearbeitung</translation>
    </message>
    <message>
        <source>Inside</source>
        <translation>Innen</translation>
    </message>
    <message>
        <source>Outside</source>
        <translation>Außen</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Farbton</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>Tönung</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Belichtung</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Lichter</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Tiefen</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Tonwert</translation>
    </message>
    <message>
        <source>Tone mapping</source>
        <translation>Tonwertanpassung</translation>
    </message>
    <message>
        <source>Tone maping</source>
        <translation>Tonwertanpassung</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>Mischen</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Schärfe</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Weichzeichnen</translation>
    </message>
    <message>
        <source>Unsharp mask</source>
        <translation>Unscharf maskieren</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Treshold</source>
        <translation>Schwellenwert</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>AdjustmentPanel</name>
    <message>
        <source>Reset all</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>AppServices</name>
    <message>
        <source>/support.php</source>
        <translation>/support.php</translation>
    </message>
    <message>
        <source>welcome.php?</source>
        <translation>welcome.php?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>There is no image to print.</source>
        <translation>Es gibt kein Bild zum Drucken.</translation>
    </message>
    <message>
        <source>Can&apos;t save the image for printing: </source>
        <translation>Das Bild kann nicht für den Druck gespeichert werden: </translation>
    </message>
    <message>
        <source>Can&apos;t start the print program: </source>
        <translation>Das Druckprogramm kann nicht gestartet werden: </translation>
    </message>
</context>
<context>
    <name>AutoWidget</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Exposure correction</source>
        <translation>Belichtungskorrektur</translation>
    </message>
    <message>
        <source>Optimize contrast</source>
        <translation>Kontrast optimieren</translation>
    </message>
    <message>
        <source>Dynamic range</source>
        <translation>Dynamikumfang</translation>
    </message>
    <message>
        <source>Improve the sky</source>
        <translation>Himmel verbessern</translation>
    </message>
    <message>
        <source>Auto retouche faces</source>
        <translation>Gesichter automatisch retuschieren</translation>
    </message>
    <message>
        <source>Auto curves</source>
        <translation>Automatische Kurven</translation>
    </message>
    <message>
        <source>Auto vibrance</source>
        <translation>Automatische Dynamik</translation>
    </message>
</context>
<context>
    <name>BasicCorrectionWidget</name>
    <message>
        <source>Auto improve</source>
        <translation>Automatisch verbessern</translation>
    </message>
    <message>
        <source>Auto correction</source>
        <translation>Automatische Korrektur</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Vibrance</source>
        <translation>Dynamik</translation>
    </message>
    <message>
        <source>Clarity</source>
        <translation>Klarheit</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>Tönung</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Belichtung</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Lichter</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Tiefen</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Choose white balance point</source>
        <translation>Weißabgleichspunkt wählen</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Tonwert</translation>
    </message>
    <message>
        <source>Use the eyedropper to indicate the point that should be white or gray in the photo (no color shades)</source>
        <translation>Zeigen Sie mit der Pipette auf einen Punkt im Foto, der weiß oder grau sein soll (ohne Farbstich)</translation>
    </message>
</context>
<context>
    <name>BatchColorize</name>
    <message>
        <source>_restored</source>
        <translation>_restored</translation>
    </message>
    <message>
        <source>_colorized</source>
        <translation>_colorized</translation>
    </message>
    <message>
        <source>%1 of %2 photos were saved.</source>
        <translation>%1 von %2 Fotos wurden gespeichert.</translation>
    </message>
    <message>
        <source>Could not be read (%1): %2</source>
        <translation>Nicht lesbar (%1): %2</translation>
    </message>
    <message>
        <source>Could not be processed (%1): %2</source>
        <translation>Nicht bearbeitbar (%1): %2</translation>
    </message>
    <message>
        <source>Could not be saved (%1): %2</source>
        <translation>Nicht speicherbar (%1): %2</translation>
    </message>
</context>
<context>
    <name>BatchLoadingDialog</name>
    <message>
        <source>The program will turn negative into positive, even if you photographed the film on your phone.</source>
        <translation>Das Programm wandelt ein Negativ in ein Positiv um, auch wenn Sie den Film mit dem Handy fotografiert haben.</translation>
    </message>
    <message>
        <source>Save color correction settings as an effect and apply to other photos in one click.</source>
        <translation>Speichern Sie Ihre Farbkorrektur als Effekt und wenden Sie sie mit einem Klick auf andere Fotos an.</translation>
    </message>
    <message>
        <source>Use the adjustment brush to blur the background and sharpen certain parts.</source>
        <translation>Mit dem Korrekturpinsel zeichnen Sie den Hintergrund weich und schärfen einzelne Bereiche.</translation>
    </message>
    <message>
        <source>Pre-made text styles can be customized with color, shadow, and outline.</source>
        <translation>Fertige Textstile lassen sich mit Farbe, Schatten und Kontur anpassen.</translation>
    </message>
    <message>
        <source>In manual mode, you can change the shades selected by the program.</source>
        <translation>Im manuellen Modus können Sie die vom Programm gewählten Farbtöne ändern.</translation>
    </message>
    <message>
        <source>You can suggest a new feature through the Help menu.</source>
        <translation>Über das Menü Hilfe können Sie eine neue Funktion vorschlagen.</translation>
    </message>
    <message>
        <source>Processing...</source>
        <translation>Verarbeitung...</translation>
    </message>
    <message>
        <source>Interesting fact</source>
        <translation>Schon gewusst?</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Stapelverarbeitung</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>BatchOpenDialog</name>
    <message>
        <source>Batch photo processing</source>
        <translation>Stapelverarbeitung von Fotos</translation>
    </message>
    <message>
        <source>Select processing options:</source>
        <translation>Bearbeitungsoptionen wählen:</translation>
    </message>
    <message>
        <source>Colorize black and white photos</source>
        <translation>Schwarzweißfotos kolorieren</translation>
    </message>
    <message>
        <source>Restore damaged photos</source>
        <translation>Beschädigte Fotos restaurieren</translation>
    </message>
    <message>
        <source>Choose image</source>
        <translation>Bild wählen</translation>
    </message>
    <message>
        <source>Tutorial</source>
        <translation>Anleitung</translation>
    </message>
    <message>
        <source>batch-processing.php</source>
        <translation>batch-processing.php</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
</context>
<context>
    <name>ClipartWidget</name>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Festive</source>
        <translation>Feiertage</translation>
    </message>
    <message>
        <source>Kids</source>
        <translation>Kinder</translation>
    </message>
    <message>
        <source>Romance</source>
        <translation>Romantik</translation>
    </message>
    <message>
        <source>Thematic</source>
        <translation>Themen</translation>
    </message>
    <message>
        <source>Universal</source>
        <translation>Universell</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Schatten</translation>
    </message>
    <message>
        <source>Add clipart</source>
        <translation>Clipart hinzufügen</translation>
    </message>
    <message>
        <source>Choose from file</source>
        <translation>Aus Datei wählen</translation>
    </message>
    <message>
        <source>Delete layer</source>
        <translation>Ebene löschen</translation>
    </message>
    <message>
        <source>Cliparts</source>
        <translation>Cliparts</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Add another clipart</source>
        <translation>Weiteres Clipart hinzufügen</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Insert Picture</source>
        <translation>Bild einfügen</translation>
    </message>
    <message>
        <source>All images</source>
        <translation>Alle Bilder</translation>
    </message>
    <message>
        <source>Open clipart</source>
        <translation>Clipart öffnen</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Stufe</translation>
    </message>
    <message>
        <source>Softness</source>
        <translation>Weichheit</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Versatz</translation>
    </message>
</context>
<context>
    <name>ColorBalanceWidget</name>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Lights</source>
        <translation>Lichter</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
</context>
<context>
    <name>ColorCorrectionComponent</name>
    <message>
        <source>Reds</source>
        <translation>Rottöne</translation>
    </message>
    <message>
        <source>Oranges</source>
        <translation>Orangetöne</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Gelbtöne</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Grüntöne</translation>
    </message>
    <message>
        <source>Aquas</source>
        <translation>Aquatöne</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Blautöne</translation>
    </message>
    <message>
        <source>Purples</source>
        <translation>Violetttöne</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentatöne</translation>
    </message>
</context>
<context>
    <name>ColorCorrectionWidget</name>
    <message>
        <source>Colored</source>
        <comment>1</comment>
        <translation>Farbig</translation>
    </message>
    <message>
        <source>Black and white</source>
        <translation>Schwarzweiß</translation>
    </message>
    <message>
        <source>Negative</source>
        <translation>Negativ</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Grundlagen</translation>
    </message>
    <message>
        <source>Scratches Size</source>
        <translation>Kratzergröße</translation>
    </message>
    <message>
        <source>Image Max Size</source>
        <translation>Maximale Bildgröße</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Kolorieren</translation>
    </message>
    <message>
        <source>R E S T O R E</source>
        <translation>R E S T A U R I E R E N</translation>
    </message>
    <message>
        <source>Autocorrection:</source>
        <translation>Autokorrektur:</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Licht</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Farben</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Farbton</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Color balance</source>
        <translation>Farbbalance</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Schärfe</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Color picker</source>
        <translation>Farbauswahl</translation>
    </message>
    <message>
        <source>Main palette:</source>
        <translation>Hauptpalette:</translation>
    </message>
    <message>
        <source>Custom palette:</source>
        <translation>Eigene Palette:</translation>
    </message>
    <message>
        <source>Add color to custom palette</source>
        <translation>Farbe zur eigenen Palette hinzufügen</translation>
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
        <source>Hue:</source>
        <translation>Farbton:</translation>
    </message>
    <message>
        <source>Saturation:</source>
        <translation>Sättigung:</translation>
    </message>
    <message>
        <source>Brightness:</source>
        <translation>Helligkeit:</translation>
    </message>
    <message>
        <source>Red:</source>
        <translation>Rot:</translation>
    </message>
    <message>
        <source>Green:</source>
        <translation>Grün:</translation>
    </message>
    <message>
        <source>Blue:</source>
        <translation>Blau:</translation>
    </message>
</context>
<context>
    <name>ColorWidget</name>
    <message>
        <source>R:</source>
        <translation>R:</translation>
    </message>
    <message>
        <source>G:</source>
        <translation>G:</translation>
    </message>
    <message>
        <source>B:</source>
        <translation>B:</translation>
    </message>
</context>
<context>
    <name>ColoringWidget</name>
    <message>
        <source>Coloring</source>
        <translation>Kolorieren</translation>
    </message>
    <message>
        <source>Choose a color for the brush and carefully paint over the desired areas of the photo.</source>
        <translation>Wählen Sie eine Pinselfarbe und malen Sie die gewünschten Bereiche des Fotos sorgfältig aus.</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Weiche Kante</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
</context>
<context>
    <name>CompositionWidget</name>
    <message>
        <source>Crop and rotate</source>
        <translation>Zuschneiden und drehen</translation>
    </message>
    <message>
        <source>Crop and rotate photos</source>
        <translation>Fotos zuschneiden und drehen</translation>
    </message>
    <message>
        <source>Geometry</source>
        <translation>Geometrie</translation>
    </message>
    <message>
        <source>Correction optical distortion</source>
        <translation>Korrektur optischer Verzeichnung</translation>
    </message>
    <message>
        <source>Foreground Extraction</source>
        <translation>Freistellen</translation>
    </message>
    <message>
        <source>Fast background replacement</source>
        <translation>Schneller Hintergrundtausch</translation>
    </message>
    <message>
        <source>Insert Picture</source>
        <translation>Bild einfügen</translation>
    </message>
    <message>
        <source>Add a photo, logo or clipart</source>
        <translation>Foto, Logo oder Clipart hinzufügen</translation>
    </message>
    <message>
        <source>Vignetting</source>
        <translation>Vignettierung</translation>
    </message>
    <message>
        <source>Darkening edges effect</source>
        <translation>Effekt abgedunkelter Ränder</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>3D-LUT</translation>
    </message>
    <message>
        <source>Styles and loading your presets</source>
        <translation>Stile und Laden eigener Vorgaben</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Entrauschen</translation>
    </message>
    <message>
        <source>Fast Noise Reduction</source>
        <translation>Schnelle Rauschminderung</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Kurven</translation>
    </message>
    <message>
        <source>Convenient color and tone correction</source>
        <translation>Bequeme Farb- und Tonwertkorrektur</translation>
    </message>
    <message>
        <source>/remove-background-cross.php</source>
        <translation>/remove-background-cross.php</translation>
    </message>
</context>
<context>
    <name>CpuRenderer</name>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
</context>
<context>
    <name>CropWidget</name>
    <message>
        <source>Crop</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Vertical proportion</source>
        <translation>Hochformat-Verhältnis</translation>
    </message>
    <message>
        <source>Proportions:</source>
        <translation>Seitenverhältnis:</translation>
    </message>
    <message>
        <source>Grid overlay:</source>
        <translation>Raster:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keines</translation>
    </message>
    <message>
        <source>Rule of Thirds</source>
        <translation>Drittelregel</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Gitter</translation>
    </message>
    <message>
        <source>Diagonal</source>
        <translation>Diagonale</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Dreieck</translation>
    </message>
    <message>
        <source>Golden ratio</source>
        <translation>Goldener Schnitt</translation>
    </message>
    <message>
        <source>Golden spiral</source>
        <translation>Goldene Spirale</translation>
    </message>
    <message>
        <source>Rotate:</source>
        <translation>Drehen:</translation>
    </message>
    <message>
        <source>Rotate -90°</source>
        <translation>Um -90° drehen</translation>
    </message>
    <message>
        <source>Rotate +90°</source>
        <translation>Um +90° drehen</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Free aspect ratio</source>
        <translation>Freies Format</translation>
    </message>
    <message>
        <source>Keep aspect ratio</source>
        <translation>Format beibehalten</translation>
    </message>
    <message>
        <source>Custom proportions</source>
        <translation>Eigenes Format</translation>
    </message>
    <message>
        <source>Classic photo 3:2</source>
        <translation>Klassisches Foto 3:2</translation>
    </message>
    <message>
        <source>Compact camera 4:3</source>
        <translation>Kompakt 4:3</translation>
    </message>
    <message>
        <source>Widescreen 16:9</source>
        <translation>Breitbild 16:9</translation>
    </message>
    <message>
        <source>Screen 16:10</source>
        <translation>Bildschirm 16:10</translation>
    </message>
    <message>
        <source>Print 5:4</source>
        <translation>Abzug 5:4</translation>
    </message>
    <message>
        <source>Print 7:5</source>
        <translation>Abzug 7:5</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Quadratisch</translation>
    </message>
    <message>
        <source>Panorama 2:1</source>
        <translation>Panorama 2:1</translation>
    </message>
    <message>
        <source>Panorama 3:1</source>
        <translation>Panorama 3:1</translation>
    </message>
    <message>
        <source>Cinema 21:9</source>
        <translation>Kino 21:9</translation>
    </message>
    <message>
        <source>Classic photo 2:3</source>
        <translation>Klassisches Foto 2:3</translation>
    </message>
    <message>
        <source>Compact camera 3:4</source>
        <translation>Kompakt 3:4</translation>
    </message>
    <message>
        <source>Phone screen 9:16</source>
        <translation>Handy 9:16</translation>
    </message>
    <message>
        <source>Screen 10:16</source>
        <translation>Bildschirm 10:16</translation>
    </message>
    <message>
        <source>Print 4:5</source>
        <translation>Abzug 4:5</translation>
    </message>
    <message>
        <source>Print 5:7</source>
        <translation>Abzug 5:7</translation>
    </message>
    <message>
        <source>Tall 1:2</source>
        <translation>Hoch 1:2</translation>
    </message>
    <message>
        <source>Print 3:5</source>
        <translation>Abzug 3:5</translation>
    </message>
</context>
<context>
    <name>CurveWidget</name>
    <message>
        <source>Increase contrast</source>
        <translation>Kontrast erhöhen</translation>
    </message>
    <message>
        <source>Decrease contrast</source>
        <translation>Kontrast verringern</translation>
    </message>
    <message>
        <source>Increase brightness</source>
        <translation>Helligkeit erhöhen</translation>
    </message>
    <message>
        <source>Decrease brightness</source>
        <translation>Helligkeit verringern</translation>
    </message>
    <message>
        <source>In blue tones</source>
        <translation>In Blautönen</translation>
    </message>
    <message>
        <source>Vanilla effect</source>
        <translation>Vanilleeffekt</translation>
    </message>
    <message>
        <source>Separate toning</source>
        <translation>Teiltonung</translation>
    </message>
    <message>
        <source>Negative</source>
        <translation>Negativ</translation>
    </message>
    <message>
        <source>Presets:</source>
        <translation>Vorgaben:</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>Kanal:</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Show all channel</source>
        <translation>Alle Kanäle anzeigen</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Kurven</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Benutzerdefiniert...</translation>
    </message>
    <message>
        <source>Json is empty:</source>
        <translation>JSON ist leer:</translation>
    </message>
    <message>
        <source>Json: missed name:</source>
        <translation>JSON: Name fehlt:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Save curve</source>
        <translation>Kurve speichern</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>The name must be entered</source>
        <translation>Bitte geben Sie einen Namen ein</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the curve preset: </source>
        <translation>Die Kurvenvorgabe konnte nicht gespeichert werden: </translation>
    </message>
</context>
<context>
    <name>DebugWidget</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Can&apos;t save the file %1: %2</source>
        <translation>Die Datei %1 kann nicht gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>Face k %1</source>
        <translation>Gesicht k %1</translation>
    </message>
    <message>
        <source>Eye k %1</source>
        <translation>Auge k %1</translation>
    </message>
    <message>
        <source>Contrast (slider in basic instuments)</source>
        <translation>Kontrast (Regler der Grundwerkzeuge)</translation>
    </message>
    <message>
        <source>Vibrance (slider in basic instuments)</source>
        <translation>Dynamik (Regler der Grundwerkzeuge)</translation>
    </message>
    <message>
        <source>scratches mask</source>
        <translation>Kratzermaske</translation>
    </message>
    <message>
        <source>maximum image size</source>
        <translation>maximale Bildgröße</translation>
    </message>
</context>
<context>
    <name>DecorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Text and stickers</source>
        <translation>Text und Sticker</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>Rahmen</translation>
    </message>
    <message>
        <source>Adding Labels and Stickers</source>
        <translation>Texte und Sticker hinzufügen</translation>
    </message>
    <message>
        <source>*** description ***</source>
        <translation>*** Beschreibung ***</translation>
    </message>
</context>
<context>
    <name>Denoise</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
</context>
<context>
    <name>DenoiseWidget</name>
    <message>
        <source>Denoise</source>
        <translation>Entrauschen</translation>
    </message>
    <message>
        <source>Select another region</source>
        <translation>Anderen Bereich wählen</translation>
    </message>
    <message>
        <source>Strenge</source>
        <translation>Stärke</translation>
    </message>
</context>
<context>
    <name>DrawWidget</name>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
</context>
<context>
    <name>EffectItemWidget</name>
    <message>
        <source>Remove from Favorite</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>Add to Favorite</source>
        <translation>Zu Favoriten hinzufügen</translation>
    </message>
</context>
<context>
    <name>EffectsLoader</name>
    <message>
        <source>Can&apos;t open:</source>
        <translation>Kann nicht geöffnet werden:</translation>
    </message>
    <message>
        <source>Json is empty:</source>
        <translation>JSON ist leer:</translation>
    </message>
    <message>
        <source>Json: missed name:</source>
        <translation>JSON: Name fehlt:</translation>
    </message>
</context>
<context>
    <name>EffectsMenuWidget</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>One click photo processing</source>
        <translation>Fotobearbeitung mit einem Klick</translation>
    </message>
    <message>
        <source>HIT</source>
        <translation>HIT</translation>
    </message>
    <message>
        <source>Sunlight effect on photo</source>
        <translation>Sonnenlichteffekt im Foto</translation>
    </message>
    <message>
        <source>Color effects and styling</source>
        <translation>Farbeffekte und Stilisierung</translation>
    </message>
    <message>
        <source>Grain and noise effects</source>
        <translation>Körnungs- und Rauscheffekte</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effekte</translation>
    </message>
    <message>
        <source>Sunrays</source>
        <translation>Sonnenstrahlen</translation>
    </message>
    <message>
        <source>Tone mapping</source>
        <translation>Tonwertanpassung</translation>
    </message>
    <message>
        <source>Grain</source>
        <translation>Körnung</translation>
    </message>
</context>
<context>
    <name>EffectsSlider</name>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Effect</source>
        <translation>Effekt</translation>
    </message>
</context>
<context>
    <name>EffectsWidget</name>
    <message>
        <source>Film grain and vignetting effects!</source>
        <translation>Filmkorn- und Vignettierungseffekte!</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Holen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Choose effect</source>
        <translation>Effekt wählen</translation>
    </message>
    <message>
        <source>Effect strength</source>
        <translation>Effektstärke</translation>
    </message>
    <message>
        <source>/effects</source>
        <translation>/effects</translation>
    </message>
    <message>
        <source>Remove effect</source>
        <translation>Effekt entfernen</translation>
    </message>
    <message>
        <source>Are you sure you want to remove this effect?</source>
        <translation>Möchten Sie diesen Effekt wirklich entfernen?</translation>
    </message>
    <message>
        <source>The effect file could not be removed:
%1</source>
        <translation>Die Effektdatei konnte nicht entfernt werden:
%1</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Black and white</source>
        <translation>Schwarzweiß</translation>
    </message>
    <message>
        <source>Vintage</source>
        <translation>Vintage</translation>
    </message>
    <message>
        <source>Warm</source>
        <translation>Warm</translation>
    </message>
    <message>
        <source>Cool</source>
        <translation>Kühl</translation>
    </message>
    <message>
        <source>Matte</source>
        <translation>Matt</translation>
    </message>
    <message>
        <source>Vivid</source>
        <translation>Lebendig</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>My effects</source>
        <translation>Meine Effekte</translation>
    </message>
    <message>
        <source>Classic mono</source>
        <translation>Klassisch monochrom</translation>
    </message>
    <message>
        <source>Deep contrast mono</source>
        <translation>Monochrom kontrastreich</translation>
    </message>
    <message>
        <source>Soft grey</source>
        <translation>Sanftes Grau</translation>
    </message>
    <message>
        <source>Red filter</source>
        <translation>Rotfilter</translation>
    </message>
    <message>
        <source>Grainy mono</source>
        <translation>Körniges Monochrom</translation>
    </message>
    <message>
        <source>Silver print</source>
        <translation>Silberabzug</translation>
    </message>
    <message>
        <source>Winter morning</source>
        <translation>Wintermorgen</translation>
    </message>
    <message>
        <source>Ice</source>
        <translation>Eis</translation>
    </message>
    <message>
        <source>Moonlight</source>
        <translation>Mondlicht</translation>
    </message>
    <message>
        <source>Teal shadows</source>
        <translation>Petrolfarbene Schatten</translation>
    </message>
    <message>
        <source>Overcast</source>
        <translation>Bedeckt</translation>
    </message>
    <message>
        <source>Dusty</source>
        <translation>Staubig</translation>
    </message>
    <message>
        <source>Pastel</source>
        <translation>Pastell</translation>
    </message>
    <message>
        <source>Film fade</source>
        <translation>Verblasster Film</translation>
    </message>
    <message>
        <source>Muted green</source>
        <translation>Gedämpftes Grün</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Sepia</translation>
    </message>
    <message>
        <source>Faded print</source>
        <translation>Verblasster Abzug</translation>
    </message>
    <message>
        <source>Old album</source>
        <translation>Altes Album</translation>
    </message>
    <message>
        <source>Yellowed</source>
        <translation>Vergilbt</translation>
    </message>
    <message>
        <source>Seventies</source>
        <translation>Siebziger</translation>
    </message>
    <message>
        <source>Old paper</source>
        <translation>Altes Papier</translation>
    </message>
    <message>
        <source>Film stock</source>
        <translation>Filmmaterial</translation>
    </message>
    <message>
        <source>Punch</source>
        <translation>Knackig</translation>
    </message>
    <message>
        <source>Bright colours</source>
        <translation>Leuchtende Farben</translation>
    </message>
    <message>
        <source>Crisp</source>
        <translation>Klar</translation>
    </message>
    <message>
        <source>Deep sky</source>
        <translation>Tiefer Himmel</translation>
    </message>
    <message>
        <source>Dramatic</source>
        <translation>Dramatisch</translation>
    </message>
    <message>
        <source>Blockbuster</source>
        <translation>Blockbuster</translation>
    </message>
    <message>
        <source>Golden hour</source>
        <translation>Goldene Stunde</translation>
    </message>
    <message>
        <source>Amber glow</source>
        <translation>Bernsteinschein</translation>
    </message>
    <message>
        <source>Summer</source>
        <translation>Sommer</translation>
    </message>
    <message>
        <source>Peach</source>
        <translation>Pfirsich</translation>
    </message>
    <message>
        <source>Candle light</source>
        <translation>Kerzenlicht</translation>
    </message>
    <message>
        <source>Light leak</source>
        <translation>Lichtleck</translation>
    </message>
    <message>
        <source>Black and white blue filter</source>
        <translation>Schwarzweiß mit Blaufilter</translation>
    </message>
    <message>
        <source>Black and white green filter</source>
        <translation>Schwarzweiß mit Grünfilter</translation>
    </message>
    <message>
        <source>Black and white red filter</source>
        <translation>Schwarzweiß mit Rotfilter</translation>
    </message>
    <message>
        <source>Bleach bypass</source>
        <translation>Bleichbadüberbrückung</translation>
    </message>
    <message>
        <source>Cinematic</source>
        <translation>Kinolook</translation>
    </message>
    <message>
        <source>Cross process</source>
        <translation>Crossentwicklung</translation>
    </message>
    <message>
        <source>Faded film</source>
        <translation>Verblasster Film</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Unverändert</translation>
    </message>
    <message>
        <source>Teal and orange</source>
        <translation>Petrol und Orange</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>Opening was cancelled.</source>
        <translation>Das Öffnen wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Not enough memory to open the file.</source>
        <translation>Nicht genügend Speicher, um die Datei zu öffnen.</translation>
    </message>
    <message>
        <source>The RAW file cannot be decoded.</source>
        <translation>Die RAW-Datei kann nicht dekodiert werden.</translation>
    </message>
    <message>
        <source>The file cannot be read.</source>
        <translation>Die Datei kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Open images</source>
        <translation>Bilder öffnen</translation>
    </message>
    <message>
        <source>Choose folder for saving...</source>
        <translation>Speicherordner wählen...</translation>
    </message>
    <message>
        <source>Wait, your photo is processing</source>
        <translation>Bitte warten, Ihr Foto wird bearbeitet</translation>
    </message>
    <message>
        <source>Json: missed name:</source>
        <translation>JSON: Name fehlt:</translation>
    </message>
    <message>
        <source>The picture is too large (%1 x %2 pixels).</source>
        <translation>Das Bild ist zu groß (%1 x %2 Pixel).</translation>
    </message>
    <message>
        <source>The file does not exist or is not a file.</source>
        <translation>Die Datei existiert nicht oder ist keine Datei.</translation>
    </message>
    <message>
        <source>The picture&apos;s format cannot be opened.</source>
        <translation>Das Bildformat kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The picture&apos;s size cannot be read.</source>
        <translation>Die Bildgröße kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The file is too short for the picture it declares (%1 x %2 pixels).</source>
        <translation>Die Datei ist zu kurz für das angegebene Bild (%1 x %2 Pixel).</translation>
    </message>
    <message>
        <source>The picture has too many scans to decode.</source>
        <translation>Das Bild hat zu viele Durchgänge, um es zu dekodieren.</translation>
    </message>
    <message>
        <source>The picture needs too much memory to decode.</source>
        <translation>Das Bild braucht zu viel Speicher, um es zu dekodieren.</translation>
    </message>
</context>
<context>
    <name>EnterProportionDialog</name>
    <message>
        <source>Enter proportions</source>
        <translation>Seitenverhältnis eingeben</translation>
    </message>
    <message>
        <source>Proportions:</source>
        <translation>Seitenverhältnis:</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>EnterStrDialog</name>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Category:</source>
        <translation>Kategorie:</translation>
    </message>
    <message>
        <source>Save as RAW presest</source>
        <translation>Als RAW-Vorgabe speichern</translation>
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
        <source>New category</source>
        <translation>Neue Kategorie</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
</context>
<context>
    <name>FacePanelParts</name>
    <message>
        <source>The program could not recognize faces in this picture. Try to open another file. If the error persists, contact support.
</source>
        <translation>Das Programm konnte in diesem Bild keine Gesichter erkennen. Öffnen Sie eine andere Datei. Bleibt der Fehler bestehen, wenden Sie sich an den Support.
</translation>
    </message>
    <message>
        <source>Corvanne</source>
        <translation>Corvanne</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>FacePlasticWidget</name>
    <message>
        <source>Face plastic</source>
        <translation>Gesichtsformung</translation>
    </message>
</context>
<context>
    <name>FaceRecognize</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Json is empty:</source>
        <translation>JSON ist leer:</translation>
    </message>
</context>
<context>
    <name>FeedbackDialog</name>
    <message>
        <source>Send your feedback about the program</source>
        <translation>Senden Sie uns Ihre Meinung zum Programm</translation>
    </message>
    <message>
        <source>Did you like Corvanne?</source>
        <translation>Gefällt Ihnen Corvanne?</translation>
    </message>
    <message>
        <source>Help us make the program even better by sending your feedback or suggesting new features.</source>
        <translation>Helfen Sie uns, das Programm noch besser zu machen: Senden Sie uns Ihre Meinung oder schlagen Sie neue Funktionen vor.</translation>
    </message>
    <message>
        <source>Send feedback</source>
        <translation>Feedback senden</translation>
    </message>
    <message>
        <source>Suggest new future</source>
        <translation>Funktion vorschlagen</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>FgExtractWidget</name>
    <message>
        <source>First select the object and background</source>
        <translation>Markieren Sie zuerst Objekt und Hintergrund</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Opacity background</source>
        <translation>Deckkraft des Hintergrunds</translation>
    </message>
    <message>
        <source>(on preview)</source>
        <translation>(in der Vorschau)</translation>
    </message>
    <message>
        <source>Choose brush:</source>
        <translation>Pinsel wählen:</translation>
    </message>
    <message>
        <source>Foreground</source>
        <translation>Vordergrund</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Radierer</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Pinselgröße</translation>
    </message>
    <message>
        <source>Edge smooth</source>
        <translation>Kantenglättung</translation>
    </message>
    <message>
        <source>Brush smooth</source>
        <translation>Pinselweichheit</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Weichzeichnen</translation>
    </message>
    <message>
        <source>Extend</source>
        <translation>Erweitern</translation>
    </message>
    <message>
        <source>Adapting colors to the background</source>
        <translation>Farben an den Hintergrund anpassen</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Select an image for the background</source>
        <translation>Bild für den Hintergrund wählen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save with transparent background</source>
        <translation>Mit transparentem Hintergrund speichern</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Foreground extraction: step 1 of 3</source>
        <translation>Freistellen: Schritt 1 von 3</translation>
    </message>
    <message>
        <source>Foreground extraction: step 2 of 3</source>
        <translation>Freistellen: Schritt 2 von 3</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>The image is empty</source>
        <translation>Das Bild ist leer</translation>
    </message>
    <message>
        <source>Foreground extraction: step 3 of 3</source>
        <translation>Freistellen: Schritt 3 von 3</translation>
    </message>
    <message>
        <source>Specify the object and background using the brush.</source>
        <translation>Markieren Sie Objekt und Hintergrund mit dem Pinsel.</translation>
    </message>
    <message>
        <source>Specify the background with the brush.</source>
        <translation>Markieren Sie den Hintergrund mit dem Pinsel.</translation>
    </message>
    <message>
        <source>Specify the object with the brush.</source>
        <translation>Markieren Sie das Objekt mit dem Pinsel.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Skip this step</source>
        <translation>Diesen Schritt überspringen</translation>
    </message>
    <message>
        <source>After canceling, all changes will be discarded. Continue?</source>
        <translation>Beim Abbrechen werden alle Änderungen verworfen. Fortfahren?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Correct the borders of the object and the background manually (if necessary).</source>
        <translation>Korrigieren Sie die Ränder von Objekt und Hintergrund bei Bedarf von Hand.</translation>
    </message>
    <message>
        <source>Select an image for the background from the catalog or upload your own file.</source>
        <translation>Wählen Sie ein Hintergrundbild aus dem Katalog oder laden Sie eine eigene Datei.</translation>
    </message>
    <message>
        <source>Select a new background. You can change the size and position of the object.</source>
        <translation>Wählen Sie einen neuen Hintergrund. Größe und Position des Objekts lassen sich ändern.</translation>
    </message>
    <message>
        <source>Drag the brush inside the object along the border with the background.</source>
        <translation>Ziehen Sie den Pinsel innerhalb des Objekts an der Grenze zum Hintergrund entlang.</translation>
    </message>
    <message>
        <source>Drag a brush around the background around the selected object.</source>
        <translation>Ziehen Sie den Pinsel über den Hintergrund rund um das gewählte Objekt.</translation>
    </message>
    <message>
        <source>Erase unnecessary strokes.</source>
        <translation>Radieren Sie überflüssige Striche aus.</translation>
    </message>
    <message>
        <source>Click &quot;Next&quot; and fix the shortcomings</source>
        <translation>Klicken Sie auf „Weiter“ und beheben Sie die Mängel</translation>
    </message>
    <message>
        <source>Choose the &quot;Background&quot; brush.</source>
        <translation>Wählen Sie den Pinsel „Hintergrund“.</translation>
    </message>
    <message>
        <source>Choose the &quot;Foreground&quot; brush.</source>
        <translation>Wählen Sie den Pinsel „Vordergrund“.</translation>
    </message>
    <message>
        <source>Can&apos;t load image </source>
        <translation>Bild kann nicht geladen werden: </translation>
    </message>
    <message>
        <source>All images</source>
        <translation>Alle Bilder</translation>
    </message>
    <message>
        <source>Open image</source>
        <translation>Bild öffnen</translation>
    </message>
    <message>
        <source>Save image</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>Can&apos;t save image by this path: </source>
        <translation>Das Bild kann unter diesem Pfad nicht gespeichert werden: </translation>
    </message>
</context>
<context>
    <name>GLWidget</name>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
</context>
<context>
    <name>GeometryWidget</name>
    <message>
        <source>Geometry</source>
        <translation>Geometrie</translation>
    </message>
    <message>
        <source>Distortion</source>
        <translation>Verzeichnung</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertikal</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Aspect</source>
        <translation>Seitenverhältnis</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Flip canvas</source>
        <translation>Arbeitsfläche spiegeln</translation>
    </message>
    <message>
        <source>horizontal</source>
        <translation>horizontal</translation>
    </message>
    <message>
        <source>vertical</source>
        <translation>vertikal</translation>
    </message>
    <message>
        <source>Constrain crop</source>
        <translation>Zuschnitt begrenzen</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Gitter anzeigen</translation>
    </message>
</context>
<context>
    <name>GlamourWidget</name>
    <message>
        <source>Soft skin</source>
        <translation>Weiche Haut</translation>
    </message>
    <message>
        <source>Bright eyes</source>
        <translation>Strahlende Augen</translation>
    </message>
    <message>
        <source>Natural</source>
        <translation>Natürlich</translation>
    </message>
    <message>
        <source>Warm glow</source>
        <translation>Warmer Schimmer</translation>
    </message>
    <message>
        <source>Defined features</source>
        <translation>Markante Züge</translation>
    </message>
    <message>
        <source>Evening</source>
        <translation>Abend</translation>
    </message>
    <message>
        <source>Skin</source>
        <translation>Haut</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Wrinkles</source>
        <translation>Falten</translation>
    </message>
    <message>
        <source>Redness</source>
        <translation>Rötungen</translation>
    </message>
    <message>
        <source>Glare</source>
        <translation>Glanz</translation>
    </message>
    <message>
        <source>Lighting</source>
        <translation>Beleuchtung</translation>
    </message>
    <message>
        <source>Skin tone</source>
        <translation>Hautton</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Eyes</source>
        <translation>Augen</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Schärfe</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Tiefen</translation>
    </message>
    <message>
        <source>Brows</source>
        <translation>Augenbrauen</translation>
    </message>
    <message>
        <source>Lips</source>
        <translation>Lippen</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Farbton</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Teeth</source>
        <translation>Zähne</translation>
    </message>
    <message>
        <source>Whiteness</source>
        <translation>Weiße</translation>
    </message>
    <message>
        <source>Processing all faces</source>
        <translation>Alle Gesichter bearbeiten</translation>
    </message>
    <message>
        <source>Select the face to be processed by mouse click</source>
        <translation>Klicken Sie auf das zu bearbeitende Gesicht</translation>
    </message>
    <message>
        <source>Add preset</source>
        <translation>Vorgabe hinzufügen</translation>
    </message>
    <message>
        <source>Choose preset</source>
        <translation>Vorgabe wählen</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>Configure manually</source>
        <translation>Manuell einstellen</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Perfect portrait</source>
        <translation>Perfektes Porträt</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Face not found</source>
        <translation>Kein Gesicht gefunden</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Save effect</source>
        <translation>Effekt speichern</translation>
    </message>
    <message>
        <source>The name must be entered</source>
        <translation>Bitte geben Sie einen Namen ein</translation>
    </message>
    <message>
        <source>The portrait preset could not be saved:
%1</source>
        <translation>Die Porträtvorgabe konnte nicht gespeichert werden:
%1</translation>
    </message>
</context>
<context>
    <name>GmicThread</name>
    <message>
        <source>Not enough memory to complete the operation.</source>
        <translation>Nicht genügend Speicher, um den Vorgang abzuschließen.</translation>
    </message>
    <message>
        <source>The operation could not be completed.</source>
        <translation>Der Vorgang konnte nicht abgeschlossen werden.</translation>
    </message>
</context>
<context>
    <name>GrainWidget</name>
    <message>
        <source>Grain</source>
        <translation>Körnung</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Grain effect in:</source>
        <translation>Körnung in:</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Licht</translation>
    </message>
</context>
<context>
    <name>Header</name>
    <message>
        <source>Open a video tutorial on the site</source>
        <translation>Videoanleitung auf der Website öffnen</translation>
    </message>
</context>
<context>
    <name>HistogramWidget</name>
    <message>
        <source>Channel:</source>
        <translation>Kanal:</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminanz</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Farben</translation>
    </message>
    <message>
        <source>ISO 100</source>
        <translation>ISO 100</translation>
    </message>
    <message>
        <source>24 mm f/3.5</source>
        <translation>24 mm f/3.5</translation>
    </message>
    <message>
        <source>1/40</source>
        <translation>1/40</translation>
    </message>
</context>
<context>
    <name>ImageSizeCalculator</name>
    <message>
        <source> MB</source>
        <translation> MB</translation>
    </message>
    <message>
        <source> KB</source>
        <translation> KB</translation>
    </message>
</context>
<context>
    <name>Label</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Can&apos;t load sticker: </source>
        <translation>Sticker kann nicht geladen werden: </translation>
    </message>
</context>
<context>
    <name>LabelPreset</name>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>LabelPresetLoader</name>
    <message>
        <source>Abc</source>
        <translation>Abc</translation>
    </message>
    <message>
        <source>Can&apos;t open:</source>
        <translation>Kann nicht geöffnet werden:</translation>
    </message>
    <message>
        <source>Json is empty:</source>
        <translation>JSON ist leer:</translation>
    </message>
</context>
<context>
    <name>LabelWidget</name>
    <message>
        <source>Save label preset</source>
        <translation>Textstil speichern</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Opac.</source>
        <translation>Deckkr.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>/text-styles</source>
        <translation>/text-styles</translation>
    </message>
    <message>
        <source>/stickers</source>
        <translation>/stickers</translation>
    </message>
    <message>
        <source>Open image</source>
        <translation>Bild öffnen</translation>
    </message>
    <message>
        <source>Image Files (*.png *.jpg *.jpeg)</source>
        <translation>Bilddateien (*.png *.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Can&apos;t load image: </source>
        <translation>Bild kann nicht geladen werden: </translation>
    </message>
    <message>
        <source>Image has been reduced</source>
        <translation>Das Bild wurde verkleinert</translation>
    </message>
    <message>
        <source>Can&apos;t save sticker: </source>
        <translation>Sticker kann nicht gespeichert werden: </translation>
    </message>
    <message>
        <source>Standard textures cannot be deleted</source>
        <translation>Standardtexturen können nicht gelöscht werden</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this sticker?</source>
        <translation>Möchten Sie diesen Sticker wirklich löschen?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Add text</source>
        <translation>Text hinzufügen</translation>
    </message>
    <message>
        <source>Stickers</source>
        <translation>Sticker</translation>
    </message>
    <message>
        <source>Delete layer</source>
        <translation>Ebene löschen</translation>
    </message>
    <message>
        <source>Add your sticker</source>
        <translation>Eigenen Sticker hinzufügen</translation>
    </message>
    <message>
        <source>Ostrel text styles for your photos!</source>
        <translation>Ostrel-Textstile für Ihre Fotos!</translation>
    </message>
    <message>
        <source>Over 30 retro style stickers!</source>
        <translation>Über 30 Sticker im Retrostil!</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Holen</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Choose preset</source>
        <translation>Vorgabe wählen</translation>
    </message>
    <message>
        <source>Configure manually</source>
        <translation>Manuell einstellen</translation>
    </message>
    <message>
        <source>Manual text settings</source>
        <translation>Manuelle Texteinstellungen</translation>
    </message>
    <message>
        <source>English only</source>
        <translation>Nur Englisch</translation>
    </message>
    <message>
        <source>Hide fonts that do not support English characters</source>
        <translation>Schriften ohne englische Zeichen ausblenden</translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Kontur</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Schatten</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Softness</source>
        <translation>Weichheit</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Versatz</translation>
    </message>
</context>
<context>
    <name>LoadingDialog</name>
    <message>
        <source>Processing...</source>
        <translation>Verarbeitung...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>LutWidget</name>
    <message>
        <source>Reset all</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Ready-made presets to correct color problems in old photos</source>
        <translation>Fertige Vorgaben gegen Farbprobleme in alten Fotos</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Holen</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Effect strength</source>
        <translation>Effektstärke</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>3D-LUT</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Can&apos;t load LUT </source>
        <translation>LUT kann nicht geladen werden: </translation>
    </message>
    <message>
        <source>Open LUT</source>
        <translation>LUT öffnen</translation>
    </message>
    <message>
        <source>/luts</source>
        <translation>/luts</translation>
    </message>
    <message>
        <source>Convert luts</source>
        <translation>LUTs umwandeln</translation>
    </message>
    <message>
        <source>Open LUT...</source>
        <translation>LUT öffnen...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The scanner module cannot be started.</source>
        <translation>Das Scanner-Modul kann nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Corvanne</source>
        <translation>Corvanne</translation>
    </message>
    <message>
        <source>Converting photos to color...</source>
        <translation>Fotos werden koloriert...</translation>
    </message>
    <message>
        <source>Restoring...</source>
        <translation>Restaurierung...</translation>
    </message>
    <message>
        <source>The processing module is not installed: %1</source>
        <translation>Das Bearbeitungsmodul ist nicht installiert: %1</translation>
    </message>
    <message>
        <source>The model file of the processing module is missing: %1</source>
        <translation>Die Modelldatei des Bearbeitungsmoduls fehlt: %1</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Kolorieren</translation>
    </message>
    <message>
        <source>The photo could not be colorized.</source>
        <translation>Das Foto konnte nicht koloriert werden.</translation>
    </message>
    <message>
        <source>If the result of turning a black-and-white photo into a color one does not completely suit you, then you can modify the picture manually.</source>
        <translation>Wenn Ihnen das Ergebnis der Kolorierung des Schwarzweißfotos nicht ganz gefällt, können Sie das Bild von Hand nachbearbeiten.</translation>
    </message>
    <message>
        <source>Modify manually</source>
        <translation>Von Hand bearbeiten</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurieren</translation>
    </message>
    <message>
        <source>The photo could not be restored.</source>
        <translation>Das Foto konnte nicht restauriert werden.</translation>
    </message>
    <message>
        <source>Rotate 90° right</source>
        <translation>Um 90° nach rechts drehen</translation>
    </message>
    <message>
        <source>Rotate 90° left</source>
        <translation>Um 90° nach links drehen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Close current image</source>
        <translation>Aktuelles Bild schließen</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Save effect</source>
        <translation>Effekt speichern</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>The name must be entered</source>
        <translation>Bitte geben Sie einen Namen ein</translation>
    </message>
    <message>
        <source>The effect could not be saved:
%1</source>
        <translation>Der Effekt konnte nicht gespeichert werden:
%1</translation>
    </message>
    <message>
        <source>Open photo</source>
        <translation>Foto öffnen</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Speichern...</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>PNG</source>
        <translation>PNG</translation>
    </message>
    <message>
        <source>BMP</source>
        <translation>BMP</translation>
    </message>
    <message>
        <source>TIFF</source>
        <translation>TIFF</translation>
    </message>
    <message>
        <source>Resize and save...</source>
        <translation>Größe ändern und speichern...</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scannen</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Set as wallpaper</source>
        <translation>Als Hintergrundbild festlegen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Return to original</source>
        <translation>Zum Original zurückkehren</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Crop and rotate</source>
        <translation>Zuschneiden und drehen</translation>
    </message>
    <message>
        <source>90 ° to the right</source>
        <translation>90° nach rechts</translation>
    </message>
    <message>
        <source>90 ° to the left</source>
        <translation>90° nach links</translation>
    </message>
    <message>
        <source>180 ° to the right</source>
        <translation>180° nach rechts</translation>
    </message>
    <message>
        <source>Distortion correction</source>
        <translation>Verzeichnungskorrektur</translation>
    </message>
    <message>
        <source>Foreground extraction</source>
        <translation>Freistellen</translation>
    </message>
    <message>
        <source>Insert Picture</source>
        <translation>Bild einfügen</translation>
    </message>
    <message>
        <source>Vignetting</source>
        <translation>Vignettierung</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>3D-LUT</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Entrauschen</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Kurven</translation>
    </message>
    <message>
        <source>Effects</source>
        <comment>name</comment>
        <translation>Effekte</translation>
    </message>
    <message>
        <source>Add label</source>
        <translation>Text hinzufügen</translation>
    </message>
    <message>
        <source>Add sticker</source>
        <translation>Sticker hinzufügen</translation>
    </message>
    <message>
        <source>Glamour</source>
        <translation>Glamour</translation>
    </message>
    <message>
        <source>Face plastic</source>
        <translation>Gesichtsformung</translation>
    </message>
    <message>
        <source>Healing brush</source>
        <translation>Reparaturpinsel</translation>
    </message>
    <message>
        <source>Red eyes correction</source>
        <translation>Rote-Augen-Korrektur</translation>
    </message>
    <message>
        <source>Stamp (removing objects)</source>
        <translation>Stempel (Objekte entfernen)</translation>
    </message>
    <message>
        <source>Patch</source>
        <translation>Ausbessern</translation>
    </message>
    <message>
        <source>Coloring</source>
        <translation>Kolorieren</translation>
    </message>
    <message>
        <source>Adjustment brush</source>
        <translation>Korrekturpinsel</translation>
    </message>
    <message>
        <source>Linear gradient</source>
        <translation>Linearer Verlauf</translation>
    </message>
    <message>
        <source>Radial filter</source>
        <translation>Radialfilter</translation>
    </message>
    <message>
        <source>Sunrays</source>
        <translation>Sonnenstrahlen</translation>
    </message>
    <message>
        <source>Tone mapping</source>
        <translation>Tonwertanpassung</translation>
    </message>
    <message>
        <source>Film grain</source>
        <translation>Filmkorn</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Einpassen</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Français</source>
        <translation>Français</translation>
    </message>
    <message>
        <source>Italiano</source>
        <translation>Italiano</translation>
    </message>
    <message>
        <source>Deutsch</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Polski</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Español</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximal</translation>
    </message>
    <message>
        <source>Optimum</source>
        <translation>Optimal</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Low (for slow system)</source>
        <translation>Niedrig (für langsame Systeme)</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>GPU verwenden</translation>
    </message>
    <message>
        <source>Online tutorial</source>
        <translation>Online-Anleitung</translation>
    </message>
    <message>
        <source>Undergo training</source>
        <translation>Einführung starten</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>Beispiele</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>YouTube tutorials</source>
        <translation>YouTube-Anleitungen</translation>
    </message>
    <message>
        <source>Check update</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Suggest a new feature</source>
        <translation>Neue Funktion vorschlagen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Recent photo</source>
        <translation>Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Fast export</source>
        <translation>Schnellexport</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Rotate image</source>
        <translation>Bild drehen</translation>
    </message>
    <message>
        <source>Retouch</source>
        <translation>Retusche</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effekte</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Colorize quality</source>
        <translation>Kolorierungsqualität</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Learning Articles</source>
        <translation>Lernartikel</translation>
    </message>
    <message>
        <source>Reset all changes?</source>
        <translation>Alle Änderungen zurücksetzen?</translation>
    </message>
    <message>
        <source>Interface language changed. Restart the software to apply changes.</source>
        <translation>Die Sprache der Oberfläche wurde geändert. Starten Sie das Programm neu, um die Änderung zu übernehmen.</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>All images</source>
        <translation>Alle Bilder</translation>
    </message>
    <message>
        <source>RAW</source>
        <translation>RAW</translation>
    </message>
    <message>
        <source>All formats</source>
        <translation>Alle Formate</translation>
    </message>
    <message>
        <source>Open image</source>
        <translation>Bild öffnen</translation>
    </message>
    <message>
        <source>Can&apos;t load file: </source>
        <translation>Datei kann nicht geladen werden: </translation>
    </message>
    <message>
        <source>You have already worked with this photo.
Continue editing?
</source>
        <translation>Sie haben dieses Foto bereits bearbeitet.
Bearbeitung fortsetzen?
</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>The LUT file of the saved edits is missing:
%1
The other edits were restored.</source>
        <translation>Die LUT-Datei der gespeicherten Bearbeitung fehlt:
%1
Die übrigen Änderungen wurden wiederhergestellt.</translation>
    </message>
    <message>
        <source>The image was reduced due to system limitations.</source>
        <translation>Das Bild wurde aufgrund von Systemgrenzen verkleinert.</translation>
    </message>
    <message>
        <source>spot removal</source>
        <translation>Fleckentfernung</translation>
    </message>
    <message>
        <source>adjustment brush</source>
        <translation>Korrekturpinsel</translation>
    </message>
    <message>
        <source>graduated filter</source>
        <translation>Verlaufsfilter</translation>
    </message>
    <message>
        <source>radial filter</source>
        <translation>Radialfilter</translation>
    </message>
    <message>
        <source>red eyes correction filter</source>
        <translation>Rote-Augen-Korrektur</translation>
    </message>
    <message>
        <source>healing brush</source>
        <translation>Reparaturpinsel</translation>
    </message>
    <message>
        <source>patch</source>
        <translation>Ausbessern</translation>
    </message>
    <message>
        <source>perfect portrait</source>
        <translation>perfektes Porträt</translation>
    </message>
    <message>
        <source>Previously, you used the following functions: </source>
        <translation>Sie haben zuvor folgende Funktionen verwendet: </translation>
    </message>
    <message>
        <source>. Cancel them will be impossible. Continue?</source>
        <translation>. Sie lassen sich dann nicht mehr rückgängig machen. Fortfahren?</translation>
    </message>
    <message>
        <source>Clear recent file list</source>
        <translation>Liste der zuletzt geöffneten Dateien leeren</translation>
    </message>
    <message>
        <source>JPEG (*.jpg *.jpeg)</source>
        <translation>JPEG (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>PNG (*.png)</source>
        <translation>PNG (*.png)</translation>
    </message>
    <message>
        <source>BMP (*.bmp)</source>
        <translation>BMP (*.bmp)</translation>
    </message>
    <message>
        <source>TIFF (*.tif *.tiff)</source>
        <translation>TIFF (*.tif *.tiff)</translation>
    </message>
    <message>
        <source>_edited</source>
        <translation>_edited</translation>
    </message>
    <message>
        <source>Save image</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source> already exists. Do you want to replace it?</source>
        <translation> existiert bereits. Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>Can&apos;t save image by this path: </source>
        <translation>Das Bild kann unter diesem Pfad nicht gespeichert werden: </translation>
    </message>
    <message>
        <source>The file was successfully saved. Open the folder with the file?</source>
        <translation>Die Datei wurde gespeichert. Ordner mit der Datei öffnen?</translation>
    </message>
    <message>
        <source>The files was successfully saved. Open the folder with the files?</source>
        <translation>Die Dateien wurden gespeichert. Ordner mit den Dateien öffnen?</translation>
    </message>
    <message>
        <source>Graduated filter</source>
        <translation>Verlaufsfilter</translation>
    </message>
    <message>
        <source>Select a category of effects.</source>
        <translation>Wählen Sie eine Effektkategorie.</translation>
    </message>
    <message>
        <source>Setting the wallpaper is not supported on this desktop.</source>
        <translation>Das Festlegen des Hintergrundbilds wird auf diesem Desktop nicht unterstützt.</translation>
    </message>
    <message>
        <source>Can&apos;t set the image as wallpaper.</source>
        <translation>Das Bild kann nicht als Hintergrundbild festgelegt werden.</translation>
    </message>
    <message>
        <source>Is the photo displayed correctly?
</source>
        <translation>Wird das Foto richtig angezeigt?
</translation>
    </message>
    <message>
        <source>Acceleration of the program</source>
        <translation>Beschleunigung des Programms</translation>
    </message>
    <message>
        <source>Yes, correct</source>
        <translation>Ja, richtig</translation>
    </message>
    <message>
        <source>Not correct</source>
        <translation>Nein, fehlerhaft</translation>
    </message>
    <message>
        <source>Press Space for navigating.</source>
        <translation>Drücken Sie die Leertaste zum Navigieren.</translation>
    </message>
    <message>
        <source>Select a fragment of the image for detailed viewing.</source>
        <translation>Wählen Sie einen Bildausschnitt für die Detailansicht.</translation>
    </message>
    <message>
        <source>colorize-photo.php</source>
        <translation>colorize-photo.php</translation>
    </message>
    <message>
        <source>How to manually adjust the coloring of black and white photos? Watch the video.</source>
        <translation>Wie passt man die Färbung von Schwarzweißfotos von Hand an? Sehen Sie sich das Video an.</translation>
    </message>
    <message>
        <source>replace-photo-background.php</source>
        <translation>replace-photo-background.php</translation>
    </message>
    <message>
        <source>add-text-on-photo.php</source>
        <translation>add-text-on-photo.php</translation>
    </message>
    <message>
        <source>Overlay image from file</source>
        <translation>Bild aus Datei überlagern</translation>
    </message>
    <message>
        <source>Add clipart from catalog</source>
        <translation>Clipart aus dem Katalog hinzufügen</translation>
    </message>
    <message>
        <source>add-clipart-to-photo.php</source>
        <translation>add-clipart-to-photo.php</translation>
    </message>
    <message>
        <source>Foreground Extraction</source>
        <translation>Freistellen</translation>
    </message>
    <message>
        <source>%1 (waits until the previous photo stops decoding)</source>
        <translation>%1 (wartet, bis das vorige Foto fertig dekodiert ist)</translation>
    </message>
    <message>
        <source>Can&apos;t save image, the disk is full: </source>
        <translation>Bild kann nicht gespeichert werden, der Datenträger ist voll: </translation>
    </message>
</context>
<context>
    <name>MediaInfoDialog</name>
    <message>
        <source>How do I replace the background in a photo?</source>
        <translation>Wie ersetze ich den Hintergrund eines Fotos?</translation>
    </message>
    <message>
        <source>Select the</source>
        <translation>Wählen Sie den</translation>
    </message>
    <message>
        <source>&quot;object&quot; brush and swipe inside the object that you want to leave.</source>
        <translation>Pinsel „Objekt“ und streichen Sie über das Objekt, das erhalten bleiben soll.</translation>
    </message>
    <message>
        <source>&quot;background&quot; brush and make some strokes on the background that you want to replace.</source>
        <translation>Pinsel „Hintergrund“ und ziehen Sie einige Striche über den Hintergrund, der ersetzt werden soll.</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>Tutorial</source>
        <translation>Anleitung</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>replace-photo-background.php</source>
        <translation>replace-photo-background.php</translation>
    </message>
</context>
<context>
    <name>MediaWidgetArrow</name>
    <message>
        <source>Make photo colorfull in 1 click</source>
        <translation>Fotos mit 1 Klick einfärben</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Videotutorial</source>
        <translation>Videoanleitung</translation>
    </message>
    <message>
        <source>restore-old-photos.php</source>
        <translation>restore-old-photos.php</translation>
    </message>
</context>
<context>
    <name>ModePanel</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Improvements</source>
        <translation>Verbesserungen</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Retouch</source>
        <translation>Retusche</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effekte</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Plugins</source>
        <translation>Erweiterungen</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Kolorieren</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scannen</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Stapelverarbeitung</translation>
    </message>
</context>
<context>
    <name>NewsDialog</name>
    <message>
        <source>Vek Software news</source>
        <translation>Neuigkeiten von Vek Software</translation>
    </message>
    <message>
        <source>Watch for new products and promotions </source>
        <translation>Neue Produkte und Aktionen entdecken </translation>
    </message>
    <message>
        <source>Close </source>
        <translation>Schließen </translation>
    </message>
</context>
<context>
    <name>NewsDialogClassic</name>
    <message>
        <source>Vek Software news</source>
        <translation>Neuigkeiten von Vek Software</translation>
    </message>
    <message>
        <source>Watch for new products and promotions</source>
        <translation>Neue Produkte und Aktionen entdecken</translation>
    </message>
    <message>
        <source>Read more...</source>
        <translation>Weiterlesen...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>PatchWidget</name>
    <message>
        <source>Patch</source>
        <translation>Ausbessern</translation>
    </message>
    <message>
        <source>Circle the object with the mouse, and then
move the selection to the place
which you want to replace the object with.</source>
        <translation>Umranden Sie das Objekt mit der Maus und
ziehen Sie die Auswahl auf die Stelle,
die das Objekt ersetzen soll.</translation>
    </message>
</context>
<context>
    <name>PixelInfoWidget</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
</context>
<context>
    <name>PluginWidget</name>
    <message>
        <source>PluginWidget</source>
        <translation>PluginWidget</translation>
    </message>
    <message>
        <source>Extension directory</source>
        <translation>Erweiterungskatalog</translation>
    </message>
    <message>
        <source>Checking connection</source>
        <translation>Verbindung wird geprüft</translation>
    </message>
    <message>
        <source>Failed to load program extension data. To view available extensions, go to the site.</source>
        <translation>Die Daten der Erweiterungen konnten nicht geladen werden. Die verfügbaren Erweiterungen finden Sie auf der Website.</translation>
    </message>
    <message>
        <source>Your extensions</source>
        <translation>Ihre Erweiterungen</translation>
    </message>
    <message>
        <source>      Open</source>
        <translation>      Öffnen</translation>
    </message>
    <message>
        <source>Available for purchase</source>
        <translation>Zum Kauf verfügbar</translation>
    </message>
    <message>
        <source>      Buy</source>
        <translation>      Kaufen</translation>
    </message>
    <message>
        <source>Novelty</source>
        <translation>Neu</translation>
    </message>
</context>
<context>
    <name>PopupWidget</name>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Nicht mehr anzeigen</translation>
    </message>
</context>
<context>
    <name>PreferencesWidget</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>GPU verwenden</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Show in catalog</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>Remove from disk</source>
        <translation>Vom Datenträger löschen</translation>
    </message>
    <message>
        <source>Move &quot;%1&quot; to the trash?</source>
        <translation>„%1“ in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>The file could not be moved to the trash:
%1</source>
        <translation>Die Datei konnte nicht in den Papierkorb verschoben werden:
%1</translation>
    </message>
    <message>
        <source>The file manager could not be started for:
%1</source>
        <translation>Der Dateimanager konnte nicht gestartet werden für:
%1</translation>
    </message>
    <message>
        <source>The file is no longer on disk:
%1</source>
        <translation>Die Datei ist nicht mehr auf dem Datenträger:
%1</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Please wait ... Processing is in progress.</source>
        <translation>Bitte warten ... Die Bearbeitung läuft.</translation>
    </message>
</context>
<context>
    <name>QualityColorizeWidget</name>
    <message>
        <source>Photo coloring</source>
        <translation>Fotokolorierung</translation>
    </message>
    <message>
        <source>Move the slider to the right for high quality coloring</source>
        <translation>Schieben Sie den Regler nach rechts für eine hochwertige Kolorierung</translation>
    </message>
    <message>
        <source>Render factor</source>
        <translation>Renderfaktor</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>RawPresetWidget</name>
    <message>
        <source>Choose RAW profile</source>
        <translation>RAW-Profil wählen</translation>
    </message>
    <message>
        <source>Processing photo in RAW format</source>
        <translation>Foto im RAW-Format bearbeiten</translation>
    </message>
    <message>
        <source>Choose one of the this profiles</source>
        <translation>Wählen Sie eines dieser Profile</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>s</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Size: </source>
        <translation>Größe: </translation>
    </message>
    <message>
        <source>Date: </source>
        <translation>Datum: </translation>
    </message>
</context>
<context>
    <name>RedEyesWidget</name>
    <message>
        <source>Red eyes corrector</source>
        <translation>Rote-Augen-Korrektur</translation>
    </message>
    <message>
        <source>Set the brush size a little more than the pupil and click in the center of each pupil.</source>
        <translation>Stellen Sie den Pinsel etwas größer als die Pupille ein und klicken Sie in die Mitte jeder Pupille.</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>ResizeDialog</name>
    <message>
        <source>Further processing</source>
        <translation>Weiterverarbeitung</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Druck</translation>
    </message>
    <message>
        <source>Viewing on the FHD monitor</source>
        <translation>Anzeige auf Full-HD-Monitor</translation>
    </message>
    <message>
        <source>Viewing on the HQD monitor</source>
        <translation>Anzeige auf QHD-Monitor</translation>
    </message>
    <message>
        <source>Viewing on the 4k monitor</source>
        <translation>Anzeige auf 4K-Monitor</translation>
    </message>
    <message>
        <source>Social networks</source>
        <translation>Soziale Netzwerke</translation>
    </message>
    <message>
        <source>Resize and save...</source>
        <translation>Größe ändern und speichern...</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimeter</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Zentimeter</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Prozent</translation>
    </message>
    <message>
        <source>Nearest</source>
        <translation>Nächster Nachbar</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Bicubic</source>
        <translation>Bikubisch</translation>
    </message>
    <message>
        <source>Lanczos</source>
        <translation>Lanczos</translation>
    </message>
    <message>
        <source>Not to apply</source>
        <translation>Nicht anwenden</translation>
    </message>
    <message>
        <source>Small increase</source>
        <translation>Leichte Erhöhung</translation>
    </message>
    <message>
        <source>Medium increase</source>
        <translation>Mittlere Erhöhung</translation>
    </message>
    <message>
        <source>Strong increase</source>
        <translation>Starke Erhöhung</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save for</source>
        <translation>Speichern für</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>Interpolation</source>
        <translation>Interpolation</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Schärfe</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Benutzerdefiniert...</translation>
    </message>
</context>
<context>
    <name>RetouchPanel</name>
    <message>
        <source>Reset all</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>RetouchWidget</name>
    <message>
        <source>Remove small defects</source>
        <translation>Kleine Schäden entfernen</translation>
    </message>
    <message>
        <source>Removing unwanted objects</source>
        <translation>Unerwünschte Objekte entfernen</translation>
    </message>
    <message>
        <source>Image fragments processing</source>
        <translation>Bearbeitung von Bildbereichen</translation>
    </message>
    <message>
        <source>Improvement of landscape photos</source>
        <translation>Verbesserung von Landschaftsfotos</translation>
    </message>
    <message>
        <source>Creating an accent on the object</source>
        <translation>Ein Motiv hervorheben</translation>
    </message>
    <message>
        <source>Automatic face retouching</source>
        <translation>Automatische Gesichtsretusche</translation>
    </message>
    <message>
        <source>Red-eye reduction</source>
        <translation>Rote-Augen-Reduzierung</translation>
    </message>
    <message>
        <source>Correction of shape and facial features</source>
        <translation>Korrektur von Gesichtsform und -zügen</translation>
    </message>
    <message>
        <source>Remove major defects</source>
        <translation>Große Schäden entfernen</translation>
    </message>
    <message>
        <source>Manual colorization of black and white photos</source>
        <translation>Manuelles Kolorieren von Schwarzweißfotos</translation>
    </message>
    <message>
        <source>Perfect portrait</source>
        <translation>Perfektes Porträt</translation>
    </message>
    <message>
        <source>Face plastic</source>
        <translation>Gesichtsformung</translation>
    </message>
    <message>
        <source>Healing brush</source>
        <translation>Reparaturpinsel</translation>
    </message>
    <message>
        <source>Spot removal</source>
        <translation>Fleckentfernung</translation>
    </message>
    <message>
        <source>Patch</source>
        <translation>Ausbessern</translation>
    </message>
    <message>
        <source>Coloring</source>
        <translation>Kolorieren</translation>
    </message>
    <message>
        <source>Adjustment brush</source>
        <translation>Korrekturpinsel</translation>
    </message>
    <message>
        <source>Red eyes corrector</source>
        <translation>Rote-Augen-Korrektur</translation>
    </message>
    <message>
        <source>Graduated filter</source>
        <translation>Verlaufsfilter</translation>
    </message>
    <message>
        <source>Radial filter</source>
        <translation>Radialfilter</translation>
    </message>
</context>
<context>
    <name>SaveDialog</name>
    <message>
        <source>Save image</source>
        <translation>Bild speichern</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Delete meta data</source>
        <translation>Metadaten löschen</translation>
    </message>
    <message>
        <source>Delete EXIF</source>
        <translation>EXIF löschen</translation>
    </message>
    <message>
        <source>Delete GPS</source>
        <translation>GPS löschen</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Calculating...</source>
        <translation>Wird berechnet...</translation>
    </message>
</context>
<context>
    <name>SearchDummy</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Try</source>
        <translation>Probieren Sie</translation>
    </message>
</context>
<context>
    <name>SearchWidget</name>
    <message>
        <source>Enter text to find the function you need</source>
        <translation>Geben Sie Text ein, um die gewünschte Funktion zu finden</translation>
    </message>
    <message>
        <source>What do you want to do?</source>
        <translation>Was möchten Sie tun?</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Can&apos;t open search map</source>
        <translation>Suchtabelle kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Json is empty (search map)</source>
        <translation>JSON ist leer (Suchtabelle)</translation>
    </message>
    <message>
        <source>Try</source>
        <translation>Probieren Sie</translation>
    </message>
    <message>
        <source>Last search</source>
        <translation>Letzte Suche</translation>
    </message>
</context>
<context>
    <name>SearchWidgetDummy</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Not found...</source>
        <translation>Nichts gefunden...</translation>
    </message>
    <message>
        <source>Suggest a new feature</source>
        <translation>Neue Funktion vorschlagen</translation>
    </message>
</context>
<context>
    <name>SharpnessWidget</name>
    <message>
        <source>Select another region</source>
        <translation>Anderen Bereich wählen</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Schärfe</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Treshold</source>
        <translation>Schwellenwert</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Weichzeichnen</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
</context>
<context>
    <name>SkinTonePickerWidget</name>
    <message>
        <source>Lightning and color balance:</source>
        <translation>Beleuchtung und Farbbalance:</translation>
    </message>
</context>
<context>
    <name>SocialDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Do you like news and gifts?</source>
        <translation>Mögen Sie Neuigkeiten und Geschenke?</translation>
    </message>
    <message>
        <source>Want to be the first to learn about new versions of programs for processing photos and videos,
watch useful video lessons and participate in contests with valuable prizes?</source>
        <translation>Möchten Sie als Erste(r) von neuen Versionen unserer Foto- und Videoprogramme erfahren,
nützliche Videolektionen sehen und an Wettbewerben mit wertvollen Preisen teilnehmen?</translation>
    </message>
    <message>
        <source>Then join our groups right now!</source>
        <translation>Dann treten Sie gleich unseren Gruppen bei!</translation>
    </message>
    <message>
        <source>Our group Vkontakte</source>
        <translation>Unsere VKontakte-Gruppe</translation>
    </message>
    <message>
        <source>Our channel on YouTube</source>
        <translation>Unser YouTube-Kanal</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Beitreten</translation>
    </message>
    <message>
        <source>Subscribe</source>
        <translation>Abonnieren</translation>
    </message>
    <message>
        <source>Thanks, no</source>
        <translation>Nein, danke</translation>
    </message>
</context>
<context>
    <name>SocialPoll</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation>Später erinnern</translation>
    </message>
    <message>
        <source>Do you like the program Corvanne?</source>
        <translation>Gefällt Ihnen das Programm Corvanne?</translation>
    </message>
</context>
<context>
    <name>Splash</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
</context>
<context>
    <name>SpotRemoval</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Not enough memory to complete the operation.</source>
        <translation>Nicht genügend Speicher, um den Vorgang abzuschließen.</translation>
    </message>
</context>
<context>
    <name>SpotRemovalWidget</name>
    <message>
        <source>Spot removal</source>
        <translation>Fleckentfernung</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Weiche Kante</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Hide markers</source>
        <translation>Markierungen ausblenden</translation>
    </message>
</context>
<context>
    <name>StartupTutorialWidget</name>
    <message>
        <source>Read the program in tutorial mode in just 3 minutes.</source>
        <translation>Lernen Sie das Programm im Lernmodus in nur 3 Minuten kennen.</translation>
    </message>
</context>
<context>
    <name>StartupWidget</name>
    <message>
        <source>Undergo training</source>
        <translation>Einführung starten</translation>
    </message>
    <message>
        <source>Teaching mode for familiarization with the program in just 8 steps!</source>
        <translation>Einführungsmodus: Lernen Sie das Programm in nur 8 Schritten kennen!</translation>
    </message>
    <message>
        <source>Teaching mode in just 8 steps!</source>
        <translation>Einführung in nur 8 Schritten!</translation>
    </message>
</context>
<context>
    <name>StickerWidget</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Catalog of stickers</source>
        <translation>Sticker-Katalog</translation>
    </message>
</context>
<context>
    <name>SunraysWidget</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Move the rays through the photograph
holding the left mouse button</source>
        <translation>Verschieben Sie die Strahlen im Foto
bei gedrückter linker Maustaste</translation>
    </message>
    <message>
        <source>Sunrays</source>
        <translation>Sonnenstrahlen</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>Sonne</translation>
    </message>
    <message>
        <source>Overall</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Look</source>
        <translation>Aussehen</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source>Warmth</source>
        <translation>Wärme</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Glow amount</source>
        <translation>Leuchtstärke</translation>
    </message>
    <message>
        <source>Glow radius</source>
        <translation>Leuchtradius</translation>
    </message>
    <message>
        <source>Penetration</source>
        <translation>Durchdringung</translation>
    </message>
    <message>
        <source>Randomize</source>
        <translation>Zufällig</translation>
    </message>
    <message>
        <source>Sunrays</source>
        <comment>name</comment>
        <translation>Sonnenstrahlen</translation>
    </message>
</context>
<context>
    <name>ToneWidget</name>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplizieren</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Negativ multiplizieren</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Ineinanderkopieren</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Abdunkeln</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Aufhellen</translation>
    </message>
    <message>
        <source>Color dodge</source>
        <translation>Farbig abwedeln</translation>
    </message>
    <message>
        <source>Color burn</source>
        <translation>Farbig nachbelichten</translation>
    </message>
    <message>
        <source>Hard light</source>
        <translation>Hartes Licht</translation>
    </message>
    <message>
        <source>Soft light</source>
        <translation>Weiches Licht</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenz</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Ausschluss</translation>
    </message>
    <message>
        <source>Colored</source>
        <translation>Farbig</translation>
    </message>
    <message>
        <source>Highlight</source>
        <translation>Lichter</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>Klassisch</translation>
    </message>
    <message>
        <source>Ostrel</source>
        <translation>Ostrel</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Sonstige</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Tone mapping</source>
        <translation>Tonwertanpassung</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>Mischen</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textur</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
</context>
<context>
    <name>ToolHeader</name>
    <message>
        <source>RETOUCH</source>
        <translation>RETUSCHE</translation>
    </message>
    <message>
        <source>TOOLS</source>
        <translation>WERKZEUGE</translation>
    </message>
    <message>
        <source>TEXT AND FRAMES</source>
        <translation>TEXT UND RAHMEN</translation>
    </message>
    <message>
        <source>EFFECTS</source>
        <translation>EFFEKTE</translation>
    </message>
</context>
<context>
    <name>TutorialPanel</name>
    <message>
        <source>Step</source>
        <translation>Schritt</translation>
    </message>
    <message>
        <source>from 8</source>
        <translation>von 8</translation>
    </message>
    <message>
        <source>Skip tutorial</source>
        <translation>Einführung überspringen</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Congratulations!</source>
        <translation>Herzlichen Glückwunsch!</translation>
    </message>
    <message>
        <source>You have studied the possibilities of the program.
Start processing your photos!</source>
        <translation>Sie kennen jetzt die Möglichkeiten des Programms.
Bearbeiten Sie Ihre Fotos!</translation>
    </message>
    <message>
        <source>BEGIN</source>
        <translation>LOS GEHT&apos;S</translation>
    </message>
    <message>
        <source>All the functions of the program are accessible through the tabs on the top panel</source>
        <translation>Alle Funktionen des Programms erreichen Sie über die Registerkarten der oberen Leiste</translation>
    </message>
    <message>
        <source>Tools and their settings are on the right.

For example, to make a photo lighter, move the slider &quot;Exposure&quot; a little to the right.</source>
        <translation>Die Werkzeuge und ihre Einstellungen finden Sie rechts.

Um ein Foto aufzuhellen, schieben Sie zum Beispiel den Regler „Belichtung“ etwas nach rechts.</translation>
    </message>
    <message>
        <source>On the Tools tab you will find the most necessary tools for processing photos.</source>
        <translation>Auf der Registerkarte „Werkzeuge“ finden Sie die wichtigsten Werkzeuge für die Fotobearbeitung.</translation>
    </message>
    <message>
        <source>The Retouch tab provides functions for processing portraits, removing superfluous objects on a photo, and editing image fragments.</source>
        <translation>Die Registerkarte „Retusche“ bietet Funktionen zum Bearbeiten von Porträts, zum Entfernen überflüssiger Objekte und zum Bearbeiten von Bildbereichen.</translation>
    </message>
    <message>
        <source>To easily find any desired tool, enter your query in the function search bar.</source>
        <translation>Um jedes Werkzeug schnell zu finden, geben Sie Ihren Suchbegriff in die Funktionssuche ein.</translation>
    </message>
    <message>
        <source>forgr</source>
        <translation>Hintergr</translation>
    </message>
    <message>
        <source>To compare the processed photo with the original, press and hold the &quot;View original&quot; button.</source>
        <translation>Um das bearbeitete Foto mit dem Original zu vergleichen, halten Sie die Schaltfläche „Original ansehen“ gedrückt.</translation>
    </message>
    <message>
        <source>With these buttons you can undo or redo actions.</source>
        <translation>Mit diesen Schaltflächen können Sie Aktionen rückgängig machen oder wiederholen.</translation>
    </message>
    <message>
        <source>Change the scale of the photo using these tools.</source>
        <translation>Mit diesen Werkzeugen ändern Sie den Maßstab des Fotos.</translation>
    </message>
</context>
<context>
    <name>TutorialWidget</name>
    <message>
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Show video</source>
        <translation>Video ansehen</translation>
    </message>
</context>
<context>
    <name>UpdateWidget</name>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Corvanne</source>
        <translation>Corvanne</translation>
    </message>
    <message>
        <source>1.0</source>
        <translation>1.0</translation>
    </message>
    <message>
        <source>A new version is available for download...</source>
        <translation>Eine neue Version steht zum Herunterladen bereit...</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Checking updates...</source>
        <translation>Suche nach Updates...</translation>
    </message>
    <message>
        <source>Failed to check for updates.</source>
        <translation>Die Suche nach Updates ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>You are using the latest version.</source>
        <translation>Sie verwenden die neueste Version.</translation>
    </message>
    <message>
        <source>Download update</source>
        <translation>Update herunterladen</translation>
    </message>
</context>
<context>
    <name>UpdateWidget2</name>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Failed to check for updates.</source>
        <translation>Die Suche nach Updates ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>You are using the latest version.</source>
        <translation>Sie verwenden die neueste Version.</translation>
    </message>
</context>
<context>
    <name>UrlOpener</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>The address could not be opened:</source>
        <translation>Die Adresse konnte nicht geöffnet werden:</translation>
    </message>
</context>
<context>
    <name>ViewControlPanel</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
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
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>View source</source>
        <translation>Original anzeigen</translation>
    </message>
    <message>
        <source>Comparison mode</source>
        <translation>Vergleichsmodus</translation>
    </message>
    <message>
        <source>Previous file</source>
        <translation>Vorherige Datei</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Show other photos from the folder</source>
        <translation>Weitere Fotos aus dem Ordner anzeigen</translation>
    </message>
    <message>
        <source>Next file</source>
        <translation>Nächste Datei</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Einpassen</translation>
    </message>
    <message>
        <source>Scale 100%</source>
        <translation>Maßstab 100 %</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Hide panel with photo</source>
        <translation>Fotoleiste ausblenden</translation>
    </message>
</context>
<context>
    <name>VignettingWidget</name>
    <message>
        <source>Vignetting</source>
        <translation>Vignettierung</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Stärke</translation>
    </message>
    <message>
        <source>Midpoint</source>
        <translation>Mittelpunkt</translation>
    </message>
    <message>
        <source>Roundness</source>
        <translation>Rundheit</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Weiche Kante</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Lichter</translation>
    </message>
</context>
<context>
    <name>YesNoDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>facePlasticWidget</name>
    <message>
        <source>Face</source>
        <translation>Gesicht</translation>
    </message>
    <message>
        <source>Chin</source>
        <translation>Kinn</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Eyes</source>
        <translation>Augen</translation>
    </message>
    <message>
        <source>Eye</source>
        <translation>Auge</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Nose</source>
        <translation>Nase</translation>
    </message>
    <message>
        <source>Lips</source>
        <translation>Lippen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Smile</source>
        <translation>Lächeln</translation>
    </message>
    <message>
        <source>Brows</source>
        <translation>Augenbrauen</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Dicke</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>Kurve</translation>
    </message>
    <message>
        <source>Processing all faces</source>
        <translation>Alle Gesichter bearbeiten</translation>
    </message>
</context>
</TS>
