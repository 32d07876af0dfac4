<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About...</source>
        <translation>Informazioni...</translation>
    </message>
    <message>
        <source>Corvanne</source>
        <translation>Corvanne</translation>
    </message>
    <message>
        <source>Version: </source>
        <translation>Versione: </translation>
    </message>
    <message>
        <source>Copyright Vek Software. All rights reserved.</source>
        <translation>Copyright Vek Software. Tutti i diritti riservati.</translation>
    </message>
    <message>
        <source>Corvanne is a convenient program for restoring old photos. In it you can:</source>
        <translation>Corvanne è un programma comodo per restaurare le foto d&apos;epoca. Con esso puoi:</translation>
    </message>
    <message>
        <source>Remove cracks, stains, scratches, kinks and other defects</source>
        <translation>Rimuovere crepe, macchie, graffi, pieghe e altri difetti</translation>
    </message>
    <message>
        <source>Make a black and white photo color in a couple of mouse clicks</source>
        <translation>Colorare una foto in bianco e nero con un paio di clic</translation>
    </message>
    <message>
        <source>Fix distorted colors in any photos</source>
        <translation>Correggere i colori alterati di qualsiasi foto</translation>
    </message>
    <message>
        <source>Add captions with captions and stylish effects</source>
        <translation>Aggiungere didascalie ed effetti eleganti</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>Sito web</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistenza</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>AddTextPresetDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Finestra</translation>
    </message>
    <message>
        <source>Background color:</source>
        <translation>Colore di sfondo:</translation>
    </message>
    <message>
        <source>Background type:</source>
        <translation>Tipo di sfondo:</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Nessuno</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Sfocatura</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Tinta unita</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>AdjustmentBrushWidget</name>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Moltiplica</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Scolora</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sovrapponi</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Scurisci</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Schiarisci</translation>
    </message>
    <message>
        <source>Color dodge</source>
        <translation>Colore scherma</translation>
    </message>
    <message>
        <source>Color burn</source>
        <translation>Colore brucia</translation>
    </message>
    <message>
        <source>Hard light</source>
        <translation>Luce intensa</translation>
    </message>
    <message>
        <source>Soft light</source>
        <translation>Luce soffusa</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenza</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Esclusione</translation>
    </message>
    <message>
        <source>Adjustment brush</source>
        <translation>Pennello di regolazione</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>Brush</source>
        <translation>Pennello</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Sfumatura</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Elaborazione</translation>
    </message>
    <message>
        <source>Inside</source>
        <translation>All&apos;interno</translation>
    </message>
    <message>
        <source>Outside</source>
        <translation>All&apos;esterno</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Tonalità</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>Tinta</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Esposizione</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrasto</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>Bianchi</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>Neri</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Tono</translation>
    </message>
    <message>
        <source>Tone mapping</source>
        <translation>Mappatura dei toni</translation>
    </message>
    <message>
        <source>Tone maping</source>
        <translation>Mappatura dei toni</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>Fusione</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Nitidezza</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Sfocatura</translation>
    </message>
    <message>
        <source>Unsharp mask</source>
        <translation>Maschera di contrasto</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Raggio</translation>
    </message>
    <message>
        <source>Treshold</source>
        <translation>Soglia</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Ripristina tutto</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>AdjustmentPanel</name>
    <message>
        <source>Reset all</source>
        <translation>Ripristina tutto</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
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
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>There is no image to print.</source>
        <translation>Non c&apos;è nessuna immagine da stampare.</translation>
    </message>
    <message>
        <source>Can&apos;t save the image for printing: </source>
        <translation>Impossibile salvare l&apos;immagine per la stampa: </translation>
    </message>
    <message>
        <source>Can&apos;t start the print program: </source>
        <translation>Impossibile avviare il programma di stampa: </translation>
    </message>
</context>
<context>
    <name>AutoWidget</name>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Exposure correction</source>
        <translation>Correzione dell&apos;esposizione</translation>
    </message>
    <message>
        <source>Optimize contrast</source>
        <translation>Ottimizza il contrasto</translation>
    </message>
    <message>
        <source>Dynamic range</source>
        <translation>Gamma dinamica</translation>
    </message>
    <message>
        <source>Improve the sky</source>
        <translation>Migliora il cielo</translation>
    </message>
    <message>
        <source>Auto retouche faces</source>
        <translation>Ritocco automatico dei volti</translation>
    </message>
    <message>
        <source>Auto curves</source>
        <translation>Curve automatiche</translation>
    </message>
    <message>
        <source>Auto vibrance</source>
        <translation>Vividezza automatica</translation>
    </message>
</context>
<context>
    <name>BasicCorrectionWidget</name>
    <message>
        <source>Auto improve</source>
        <translation>Miglioramento automatico</translation>
    </message>
    <message>
        <source>Auto correction</source>
        <translation>Correzione automatica</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Vibrance</source>
        <translation>Vividezza</translation>
    </message>
    <message>
        <source>Clarity</source>
        <translation>Chiarezza</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>Tinta</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Esposizione</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrasto</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>Bianchi</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>Neri</translation>
    </message>
    <message>
        <source>Choose white balance point</source>
        <translation>Scegli il punto di bilanciamento del bianco</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Tono</translation>
    </message>
    <message>
        <source>Use the eyedropper to indicate the point that should be white or gray in the photo (no color shades)</source>
        <translation>Con il contagocce indica il punto della foto che deve essere bianco o grigio (senza sfumature di colore)</translation>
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
        <translation>%1 foto su %2 salvate.</translation>
    </message>
    <message>
        <source>Could not be read (%1): %2</source>
        <translation>Impossibile leggere (%1): %2</translation>
    </message>
    <message>
        <source>Could not be processed (%1): %2</source>
        <translation>Impossibile elaborare (%1): %2</translation>
    </message>
    <message>
        <source>Could not be saved (%1): %2</source>
        <translation>Impossibile salvare (%1): %2</translation>
    </message>
</context>
<context>
    <name>BatchLoadingDialog</name>
    <message>
        <source>The program will turn negative into positive, even if you photographed the film on your phone.</source>
        <translation>Il programma trasforma un negativo in positivo, anche se hai fotografato la pellicola con il telefono.</translation>
    </message>
    <message>
        <source>Save color correction settings as an effect and apply to other photos in one click.</source>
        <translation>Salva le impostazioni di correzione del colore come effetto e applicale ad altre foto con un clic.</translation>
    </message>
    <message>
        <source>Use the adjustment brush to blur the background and sharpen certain parts.</source>
        <translation>Usa il pennello di regolazione per sfocare lo sfondo e rendere più nitide alcune parti.</translation>
    </message>
    <message>
        <source>Pre-made text styles can be customized with color, shadow, and outline.</source>
        <translation>Gli stili di testo predefiniti si possono personalizzare con colore, ombra e contorno.</translation>
    </message>
    <message>
        <source>In manual mode, you can change the shades selected by the program.</source>
        <translation>In modalità manuale puoi modificare le tonalità scelte dal programma.</translation>
    </message>
    <message>
        <source>You can suggest a new feature through the Help menu.</source>
        <translation>Puoi proporre una nuova funzione dal menu Aiuto.</translation>
    </message>
    <message>
        <source>Processing...</source>
        <translation>Elaborazione...</translation>
    </message>
    <message>
        <source>Interesting fact</source>
        <translation>Lo sapevi?</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Elaborazione in serie</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Finestra</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>BatchOpenDialog</name>
    <message>
        <source>Batch photo processing</source>
        <translation>Elaborazione di foto in serie</translation>
    </message>
    <message>
        <source>Select processing options:</source>
        <translation>Seleziona le opzioni di elaborazione:</translation>
    </message>
    <message>
        <source>Colorize black and white photos</source>
        <translation>Colorare foto in bianco e nero</translation>
    </message>
    <message>
        <source>Restore damaged photos</source>
        <translation>Restaurare foto danneggiate</translation>
    </message>
    <message>
        <source>Choose image</source>
        <translation>Scegli un&apos;immagine</translation>
    </message>
    <message>
        <source>Tutorial</source>
        <translation>Tutorial</translation>
    </message>
    <message>
        <source>batch-processing.php</source>
        <translation>batch-processing.php</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Finestra</translation>
    </message>
</context>
<context>
    <name>ClipartWidget</name>
    <message>
        <source>All</source>
        <translation>Tutti</translation>
    </message>
    <message>
        <source>Festive</source>
        <translation>Feste</translation>
    </message>
    <message>
        <source>Kids</source>
        <translation>Bambini</translation>
    </message>
    <message>
        <source>Romance</source>
        <translation>Romantico</translation>
    </message>
    <message>
        <source>Thematic</source>
        <translation>Tematici</translation>
    </message>
    <message>
        <source>Universal</source>
        <translation>Universali</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Ombra</translation>
    </message>
    <message>
        <source>Add clipart</source>
        <translation>Aggiungi clipart</translation>
    </message>
    <message>
        <source>Choose from file</source>
        <translation>Scegli da file</translation>
    </message>
    <message>
        <source>Delete layer</source>
        <translation>Elimina livello</translation>
    </message>
    <message>
        <source>Cliparts</source>
        <translation>Clipart</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Add another clipart</source>
        <translation>Aggiungi un&apos;altra clipart</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Ripristina tutto</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Insert Picture</source>
        <translation>Inserisci un&apos;immagine</translation>
    </message>
    <message>
        <source>All images</source>
        <translation>Tutte le immagini</translation>
    </message>
    <message>
        <source>Open clipart</source>
        <translation>Apri clipart</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Livello</translation>
    </message>
    <message>
        <source>Softness</source>
        <translation>Morbidezza</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Spostamento</translation>
    </message>
</context>
<context>
    <name>ColorBalanceWidget</name>
    <message>
        <source>Red</source>
        <translation>Rosso</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Lights</source>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Scuro</translation>
    </message>
</context>
<context>
    <name>ColorCorrectionComponent</name>
    <message>
        <source>Reds</source>
        <translation>Rossi</translation>
    </message>
    <message>
        <source>Oranges</source>
        <translation>Arancioni</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Gialli</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdi</translation>
    </message>
    <message>
        <source>Aquas</source>
        <translation>Acqua</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Purples</source>
        <translation>Viola</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magenta</translation>
    </message>
</context>
<context>
    <name>ColorCorrectionWidget</name>
    <message>
        <source>Colored</source>
        <comment>1</comment>
        <translation>A colori</translation>
    </message>
    <message>
        <source>Black and white</source>
        <translation>Bianco e nero</translation>
    </message>
    <message>
        <source>Negative</source>
        <translation>Negativo</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>Scratches Size</source>
        <translation>Dimensione dei graffi</translation>
    </message>
    <message>
        <source>Image Max Size</source>
        <translation>Dimensione massima immagine</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Colora</translation>
    </message>
    <message>
        <source>R E S T O R E</source>
        <translation>R E S T A U R A</translation>
    </message>
    <message>
        <source>Autocorrection:</source>
        <translation>Correzione automatica:</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Luce</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Colori</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Tonalità</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Color balance</source>
        <translation>Bilanciamento del colore</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Nitidezza</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Color picker</source>
        <translation>Selettore colore</translation>
    </message>
    <message>
        <source>Main palette:</source>
        <translation>Tavolozza principale:</translation>
    </message>
    <message>
        <source>Custom palette:</source>
        <translation>Tavolozza personalizzata:</translation>
    </message>
    <message>
        <source>Add color to custom palette</source>
        <translation>Aggiungi il colore alla tavolozza personalizzata</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Hue:</source>
        <translation>Tonalità:</translation>
    </message>
    <message>
        <source>Saturation:</source>
        <translation>Saturazione:</translation>
    </message>
    <message>
        <source>Brightness:</source>
        <translation>Luminosità:</translation>
    </message>
    <message>
        <source>Red:</source>
        <translation>Rosso:</translation>
    </message>
    <message>
        <source>Green:</source>
        <translation>Verde:</translation>
    </message>
    <message>
        <source>Blue:</source>
        <translation>Blu:</translation>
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
        <translation>Colorazione</translation>
    </message>
    <message>
        <source>Choose a color for the brush and carefully paint over the desired areas of the photo.</source>
        <translation>Scegli un colore per il pennello e dipingi con cura le zone desiderate della foto.</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Sfumatura</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
</context>
<context>
    <name>CompositionWidget</name>
    <message>
        <source>Crop and rotate</source>
        <translation>Ritaglia e ruota</translation>
    </message>
    <message>
        <source>Crop and rotate photos</source>
        <translation>Ritaglia e ruota le foto</translation>
    </message>
    <message>
        <source>Geometry</source>
        <translation>Geometria</translation>
    </message>
    <message>
        <source>Correction optical distortion</source>
        <translation>Correzione della distorsione ottica</translation>
    </message>
    <message>
        <source>Foreground Extraction</source>
        <translation>Scontorno</translation>
    </message>
    <message>
        <source>Fast background replacement</source>
        <translation>Sostituzione rapida dello sfondo</translation>
    </message>
    <message>
        <source>Insert Picture</source>
        <translation>Inserisci un&apos;immagine</translation>
    </message>
    <message>
        <source>Add a photo, logo or clipart</source>
        <translation>Aggiungi una foto, un logo o una clipart</translation>
    </message>
    <message>
        <source>Vignetting</source>
        <translation>Vignettatura</translation>
    </message>
    <message>
        <source>Darkening edges effect</source>
        <translation>Effetto di bordi scuriti</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>LUT 3D</translation>
    </message>
    <message>
        <source>Styles and loading your presets</source>
        <translation>Stili e caricamento dei tuoi preset</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Riduzione rumore</translation>
    </message>
    <message>
        <source>Fast Noise Reduction</source>
        <translation>Riduzione rapida del rumore</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Convenient color and tone correction</source>
        <translation>Correzione comoda di colori e toni</translation>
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
        <translation>Dopo</translation>
    </message>
</context>
<context>
    <name>CropWidget</name>
    <message>
        <source>Crop</source>
        <translation>Ritaglia</translation>
    </message>
    <message>
        <source>Vertical proportion</source>
        <translation>Proporzione verticale</translation>
    </message>
    <message>
        <source>Proportions:</source>
        <translation>Proporzioni:</translation>
    </message>
    <message>
        <source>Grid overlay:</source>
        <translation>Griglia:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuna</translation>
    </message>
    <message>
        <source>Rule of Thirds</source>
        <translation>Regola dei terzi</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Griglia</translation>
    </message>
    <message>
        <source>Diagonal</source>
        <translation>Diagonale</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Triangolo</translation>
    </message>
    <message>
        <source>Golden ratio</source>
        <translation>Sezione aurea</translation>
    </message>
    <message>
        <source>Golden spiral</source>
        <translation>Spirale aurea</translation>
    </message>
    <message>
        <source>Rotate:</source>
        <translation>Rotazione:</translation>
    </message>
    <message>
        <source>Rotate -90°</source>
        <translation>Ruota di -90°</translation>
    </message>
    <message>
        <source>Rotate +90°</source>
        <translation>Ruota di +90°</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Ripristina tutto</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Free aspect ratio</source>
        <translation>Formato libero</translation>
    </message>
    <message>
        <source>Keep aspect ratio</source>
        <translation>Formato originale</translation>
    </message>
    <message>
        <source>Custom proportions</source>
        <translation>Formato personalizzato</translation>
    </message>
    <message>
        <source>Classic photo 3:2</source>
        <translation>Foto classica 3:2</translation>
    </message>
    <message>
        <source>Compact camera 4:3</source>
        <translation>Compatta 4:3</translation>
    </message>
    <message>
        <source>Widescreen 16:9</source>
        <translation>Panoramico 16:9</translation>
    </message>
    <message>
        <source>Screen 16:10</source>
        <translation>Schermo 16:10</translation>
    </message>
    <message>
        <source>Print 5:4</source>
        <translation>Stampa 5:4</translation>
    </message>
    <message>
        <source>Print 7:5</source>
        <translation>Stampa 7:5</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Quadrato</translation>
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
        <translation>Cinema 21:9</translation>
    </message>
    <message>
        <source>Classic photo 2:3</source>
        <translation>Foto classica 2:3</translation>
    </message>
    <message>
        <source>Compact camera 3:4</source>
        <translation>Compatta 3:4</translation>
    </message>
    <message>
        <source>Phone screen 9:16</source>
        <translation>Telefono 9:16</translation>
    </message>
    <message>
        <source>Screen 10:16</source>
        <translation>Schermo 10:16</translation>
    </message>
    <message>
        <source>Print 4:5</source>
        <translation>Stampa 4:5</translation>
    </message>
    <message>
        <source>Print 5:7</source>
        <translation>Stampa 5:7</translation>
    </message>
    <message>
        <source>Tall 1:2</source>
        <translation>Verticale 1:2</translation>
    </message>
    <message>
        <source>Print 3:5</source>
        <translation>Stampa 3:5</translation>
    </message>
</context>
<context>
    <name>CurveWidget</name>
    <message>
        <source>Increase contrast</source>
        <translation>Aumenta il contrasto</translation>
    </message>
    <message>
        <source>Decrease contrast</source>
        <translation>Riduci il contrasto</translation>
    </message>
    <message>
        <source>Increase brightness</source>
        <translation>Aumenta la luminosità</translation>
    </message>
    <message>
        <source>Decrease brightness</source>
        <translation>Riduci la luminosità</translation>
    </message>
    <message>
        <source>In blue tones</source>
        <translation>Toni blu</translation>
    </message>
    <message>
        <source>Vanilla effect</source>
        <translation>Effetto vaniglia</translation>
    </message>
    <message>
        <source>Separate toning</source>
        <translation>Viraggio separato</translation>
    </message>
    <message>
        <source>Negative</source>
        <translation>Negativo</translation>
    </message>
    <message>
        <source>Presets:</source>
        <translation>Preset:</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>Canale:</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rosso</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Show all channel</source>
        <translation>Mostra tutti i canali</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Ripristina tutto</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Personalizzato...</translation>
    </message>
    <message>
        <source>Json is empty:</source>
        <translation>JSON vuoto:</translation>
    </message>
    <message>
        <source>Json: missed name:</source>
        <translation>JSON: nome mancante:</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nome:</translation>
    </message>
    <message>
        <source>Save curve</source>
        <translation>Salva la curva</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>The name must be entered</source>
        <translation>È necessario inserire un nome</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the curve preset: </source>
        <translation>Impossibile salvare il preset della curva: </translation>
    </message>
</context>
<context>
    <name>DebugWidget</name>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Can&apos;t save the file %1: %2</source>
        <translation>Impossibile salvare il file %1: %2</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>Face k %1</source>
        <translation>Volto k %1</translation>
    </message>
    <message>
        <source>Eye k %1</source>
        <translation>Occhio k %1</translation>
    </message>
    <message>
        <source>Contrast (slider in basic instuments)</source>
        <translation>Contrasto (cursore degli strumenti di base)</translation>
    </message>
    <message>
        <source>Vibrance (slider in basic instuments)</source>
        <translation>Vividezza (cursore degli strumenti di base)</translation>
    </message>
    <message>
        <source>scratches mask</source>
        <translation>maschera dei graffi</translation>
    </message>
    <message>
        <source>maximum image size</source>
        <translation>dimensione massima dell&apos;immagine</translation>
    </message>
</context>
<context>
    <name>DecorWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Text and stickers</source>
        <translation>Testo e adesivi</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>Cornice</translation>
    </message>
    <message>
        <source>Adding Labels and Stickers</source>
        <translation>Aggiunta di testi e adesivi</translation>
    </message>
    <message>
        <source>*** description ***</source>
        <translation>*** descrizione ***</translation>
    </message>
</context>
<context>
    <name>Denoise</name>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
</context>
<context>
    <name>DenoiseWidget</name>
    <message>
        <source>Denoise</source>
        <translation>Riduzione rumore</translation>
    </message>
    <message>
        <source>Select another region</source>
        <translation>Seleziona un&apos;altra zona</translation>
    </message>
    <message>
        <source>Strenge</source>
        <translation>Intensità</translation>
    </message>
</context>
<context>
    <name>DrawWidget</name>
    <message>
        <source>Before</source>
        <translation>Prima</translation>
    </message>
</context>
<context>
    <name>EffectItemWidget</name>
    <message>
        <source>Remove from Favorite</source>
        <translation>Rimuovi dai preferiti</translation>
    </message>
    <message>
        <source>Add to Favorite</source>
        <translation>Aggiungi ai preferiti</translation>
    </message>
</context>
<context>
    <name>EffectsLoader</name>
    <message>
        <source>Can&apos;t open:</source>
        <translation>Impossibile aprire:</translation>
    </message>
    <message>
        <source>Json is empty:</source>
        <translation>JSON vuoto:</translation>
    </message>
    <message>
        <source>Json: missed name:</source>
        <translation>JSON: nome mancante:</translation>
    </message>
</context>
<context>
    <name>EffectsMenuWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>One click photo processing</source>
        <translation>Elaborazione delle foto con un clic</translation>
    </message>
    <message>
        <source>HIT</source>
        <translation>HIT</translation>
    </message>
    <message>
        <source>Sunlight effect on photo</source>
        <translation>Effetto luce del sole sulla foto</translation>
    </message>
    <message>
        <source>Color effects and styling</source>
        <translation>Effetti di colore e stile</translation>
    </message>
    <message>
        <source>Grain and noise effects</source>
        <translation>Effetti grana e rumore</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effetti</translation>
    </message>
    <message>
        <source>Sunrays</source>
        <translation>Raggi di sole</translation>
    </message>
    <message>
        <source>Tone mapping</source>
        <translation>Mappatura dei toni</translation>
    </message>
    <message>
        <source>Grain</source>
        <translation>Grana</translation>
    </message>
</context>
<context>
    <name>EffectsSlider</name>
    <message>
        <source>Original</source>
        <translation>Originale</translation>
    </message>
    <message>
        <source>Effect</source>
        <translation>Effetto</translation>
    </message>
</context>
<context>
    <name>EffectsWidget</name>
    <message>
        <source>Film grain and vignetting effects!</source>
        <translation>Effetti di grana della pellicola e vignettatura!</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Ottieni</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Choose effect</source>
        <translation>Scegli un effetto</translation>
    </message>
    <message>
        <source>Effect strength</source>
        <translation>Intensità dell&apos;effetto</translation>
    </message>
    <message>
        <source>/effects</source>
        <translation>/effects</translation>
    </message>
    <message>
        <source>Remove effect</source>
        <translation>Rimuovi l&apos;effetto</translation>
    </message>
    <message>
        <source>Are you sure you want to remove this effect?</source>
        <translation>Vuoi davvero rimuovere questo effetto?</translation>
    </message>
    <message>
        <source>The effect file could not be removed:
%1</source>
        <translation>Impossibile rimuovere il file dell&apos;effetto:
%1</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Black and white</source>
        <translation>Bianco e nero</translation>
    </message>
    <message>
        <source>Vintage</source>
        <translation>Vintage</translation>
    </message>
    <message>
        <source>Warm</source>
        <translation>Caldo</translation>
    </message>
    <message>
        <source>Cool</source>
        <translation>Freddo</translation>
    </message>
    <message>
        <source>Matte</source>
        <translation>Opaco</translation>
    </message>
    <message>
        <source>Vivid</source>
        <translation>Vivace</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Preferiti</translation>
    </message>
    <message>
        <source>My effects</source>
        <translation>I miei effetti</translation>
    </message>
    <message>
        <source>Classic mono</source>
        <translation>Monocromo classico</translation>
    </message>
    <message>
        <source>Deep contrast mono</source>
        <translation>Monocromo a forte contrasto</translation>
    </message>
    <message>
        <source>Soft grey</source>
        <translation>Grigio tenue</translation>
    </message>
    <message>
        <source>Red filter</source>
        <translation>Filtro rosso</translation>
    </message>
    <message>
        <source>Grainy mono</source>
        <translation>Monocromo granuloso</translation>
    </message>
    <message>
        <source>Silver print</source>
        <translation>Stampa ai sali d&apos;argento</translation>
    </message>
    <message>
        <source>Winter morning</source>
        <translation>Mattina d&apos;inverno</translation>
    </message>
    <message>
        <source>Ice</source>
        <translation>Ghiaccio</translation>
    </message>
    <message>
        <source>Moonlight</source>
        <translation>Chiaro di luna</translation>
    </message>
    <message>
        <source>Teal shadows</source>
        <translation>Ombre verde acqua</translation>
    </message>
    <message>
        <source>Overcast</source>
        <translation>Cielo coperto</translation>
    </message>
    <message>
        <source>Dusty</source>
        <translation>Polveroso</translation>
    </message>
    <message>
        <source>Pastel</source>
        <translation>Pastello</translation>
    </message>
    <message>
        <source>Film fade</source>
        <translation>Pellicola sbiadita</translation>
    </message>
    <message>
        <source>Muted green</source>
        <translation>Verde spento</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Seppia</translation>
    </message>
    <message>
        <source>Faded print</source>
        <translation>Stampa sbiadita</translation>
    </message>
    <message>
        <source>Old album</source>
        <translation>Vecchio album</translation>
    </message>
    <message>
        <source>Yellowed</source>
        <translation>Ingiallito</translation>
    </message>
    <message>
        <source>Seventies</source>
        <translation>Anni Settanta</translation>
    </message>
    <message>
        <source>Old paper</source>
        <translation>Carta antica</translation>
    </message>
    <message>
        <source>Film stock</source>
        <translation>Pellicola</translation>
    </message>
    <message>
        <source>Punch</source>
        <translation>Incisivo</translation>
    </message>
    <message>
        <source>Bright colours</source>
        <translation>Colori brillanti</translation>
    </message>
    <message>
        <source>Crisp</source>
        <translation>Nitido</translation>
    </message>
    <message>
        <source>Deep sky</source>
        <translation>Cielo intenso</translation>
    </message>
    <message>
        <source>Dramatic</source>
        <translation>Drammatico</translation>
    </message>
    <message>
        <source>Blockbuster</source>
        <translation>Kolossal</translation>
    </message>
    <message>
        <source>Golden hour</source>
        <translation>Ora d&apos;oro</translation>
    </message>
    <message>
        <source>Amber glow</source>
        <translation>Bagliore ambrato</translation>
    </message>
    <message>
        <source>Summer</source>
        <translation>Estate</translation>
    </message>
    <message>
        <source>Peach</source>
        <translation>Pesca</translation>
    </message>
    <message>
        <source>Candle light</source>
        <translation>Luce di candela</translation>
    </message>
    <message>
        <source>Light leak</source>
        <translation>Infiltrazione di luce</translation>
    </message>
    <message>
        <source>Black and white blue filter</source>
        <translation>Bianco e nero, filtro blu</translation>
    </message>
    <message>
        <source>Black and white green filter</source>
        <translation>Bianco e nero, filtro verde</translation>
    </message>
    <message>
        <source>Black and white red filter</source>
        <translation>Bianco e nero, filtro rosso</translation>
    </message>
    <message>
        <source>Bleach bypass</source>
        <translation>Bleach bypass</translation>
    </message>
    <message>
        <source>Cinematic</source>
        <translation>Cinematografico</translation>
    </message>
    <message>
        <source>Cross process</source>
        <translation>Processo incrociato</translation>
    </message>
    <message>
        <source>Faded film</source>
        <translation>Pellicola sbiadita</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identità</translation>
    </message>
    <message>
        <source>Teal and orange</source>
        <translation>Verde acqua e arancione</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>Opening was cancelled.</source>
        <translation>L&apos;apertura è stata annullata.</translation>
    </message>
    <message>
        <source>Not enough memory to open the file.</source>
        <translation>Memoria insufficiente per aprire il file.</translation>
    </message>
    <message>
        <source>The RAW file cannot be decoded.</source>
        <translation>Impossibile decodificare il file RAW.</translation>
    </message>
    <message>
        <source>The file cannot be read.</source>
        <translation>Impossibile leggere il file.</translation>
    </message>
    <message>
        <source>Open images</source>
        <translation>Apri immagini</translation>
    </message>
    <message>
        <source>Choose folder for saving...</source>
        <translation>Scegli la cartella di salvataggio...</translation>
    </message>
    <message>
        <source>Wait, your photo is processing</source>
        <translation>Attendi, la foto è in elaborazione</translation>
    </message>
    <message>
        <source>Json: missed name:</source>
        <translation>JSON: nome mancante:</translation>
    </message>
    <message>
        <source>The picture is too large (%1 x %2 pixels).</source>
        <translation>L&apos;immagine è troppo grande (%1 x %2 pixel).</translation>
    </message>
    <message>
        <source>The file does not exist or is not a file.</source>
        <translation>Il file non esiste o non è un file.</translation>
    </message>
    <message>
        <source>The picture&apos;s format cannot be opened.</source>
        <translation>Il formato dell&apos;immagine non può essere aperto.</translation>
    </message>
    <message>
        <source>The picture&apos;s size cannot be read.</source>
        <translation>Impossibile leggere le dimensioni dell&apos;immagine.</translation>
    </message>
    <message>
        <source>The file is too short for the picture it declares (%1 x %2 pixels).</source>
        <translation>Il file è troppo corto per l&apos;immagine che dichiara (%1 x %2 pixel).</translation>
    </message>
    <message>
        <source>The picture has too many scans to decode.</source>
        <translation>L&apos;immagine ha troppe scansioni per essere decodificata.</translation>
    </message>
    <message>
        <source>The picture needs too much memory to decode.</source>
        <translation>L&apos;immagine richiede troppa memoria per essere decodificata.</translation>
    </message>
</context>
<context>
    <name>EnterProportionDialog</name>
    <message>
        <source>Enter proportions</source>
        <translation>Inserisci le proporzioni</translation>
    </message>
    <message>
        <source>Proportions:</source>
        <translation>Proporzioni:</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>EnterStrDialog</name>
    <message>
        <source>Name:</source>
        <translation>Nome:</translation>
    </message>
    <message>
        <source>Category:</source>
        <translation>Categoria:</translation>
    </message>
    <message>
        <source>Save as RAW presest</source>
        <translation>Salva come preset RAW</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>New category</source>
        <translation>Nuova categoria</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
</context>
<context>
    <name>FacePanelParts</name>
    <message>
        <source>The program could not recognize faces in this picture. Try to open another file. If the error persists, contact support.
</source>
        <translation>Il programma non è riuscito a riconoscere volti in questa immagine. Prova ad aprire un altro file. Se l&apos;errore persiste, contatta l&apos;assistenza.
</translation>
    </message>
    <message>
        <source>Corvanne</source>
        <translation>Corvanne</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistenza</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>FacePlasticWidget</name>
    <message>
        <source>Face plastic</source>
        <translation>Modellazione del volto</translation>
    </message>
</context>
<context>
    <name>FaceRecognize</name>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Json is empty:</source>
        <translation>JSON vuoto:</translation>
    </message>
</context>
<context>
    <name>FeedbackDialog</name>
    <message>
        <source>Send your feedback about the program</source>
        <translation>Invia la tua opinione sul programma</translation>
    </message>
    <message>
        <source>Did you like Corvanne?</source>
        <translation>Ti è piaciuto Corvanne?</translation>
    </message>
    <message>
        <source>Help us make the program even better by sending your feedback or suggesting new features.</source>
        <translation>Aiutaci a migliorare ancora il programma inviando la tua opinione o proponendo nuove funzioni.</translation>
    </message>
    <message>
        <source>Send feedback</source>
        <translation>Invia opinione</translation>
    </message>
    <message>
        <source>Suggest new future</source>
        <translation>Proponi una funzione</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Non mostrare più</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>FgExtractWidget</name>
    <message>
        <source>First select the object and background</source>
        <translation>Seleziona prima l&apos;oggetto e lo sfondo</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Carica</translation>
    </message>
    <message>
        <source>Opacity background</source>
        <translation>Opacità dello sfondo</translation>
    </message>
    <message>
        <source>(on preview)</source>
        <translation>(nell&apos;anteprima)</translation>
    </message>
    <message>
        <source>Choose brush:</source>
        <translation>Scegli il pennello:</translation>
    </message>
    <message>
        <source>Foreground</source>
        <translation>Primo piano</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Gomma</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Dimensione del pennello</translation>
    </message>
    <message>
        <source>Edge smooth</source>
        <translation>Ammorbidisci i bordi</translation>
    </message>
    <message>
        <source>Brush smooth</source>
        <translation>Morbidezza del pennello</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Sfocatura</translation>
    </message>
    <message>
        <source>Extend</source>
        <translation>Estendi</translation>
    </message>
    <message>
        <source>Adapting colors to the background</source>
        <translation>Adatta i colori allo sfondo</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Select an image for the background</source>
        <translation>Seleziona un&apos;immagine per lo sfondo</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Save with transparent background</source>
        <translation>Salva con sfondo trasparente</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Avanti</translation>
    </message>
    <message>
        <source>Foreground extraction: step 1 of 3</source>
        <translation>Scontorno: passo 1 di 3</translation>
    </message>
    <message>
        <source>Foreground extraction: step 2 of 3</source>
        <translation>Scontorno: passo 2 di 3</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>The image is empty</source>
        <translation>L&apos;immagine è vuota</translation>
    </message>
    <message>
        <source>Foreground extraction: step 3 of 3</source>
        <translation>Scontorno: passo 3 di 3</translation>
    </message>
    <message>
        <source>Specify the object and background using the brush.</source>
        <translation>Indica l&apos;oggetto e lo sfondo con il pennello.</translation>
    </message>
    <message>
        <source>Specify the background with the brush.</source>
        <translation>Indica lo sfondo con il pennello.</translation>
    </message>
    <message>
        <source>Specify the object with the brush.</source>
        <translation>Indica l&apos;oggetto con il pennello.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Skip this step</source>
        <translation>Salta questo passo</translation>
    </message>
    <message>
        <source>After canceling, all changes will be discarded. Continue?</source>
        <translation>Annullando, tutte le modifiche andranno perse. Continuare?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Correct the borders of the object and the background manually (if necessary).</source>
        <translation>Correggi a mano i bordi dell&apos;oggetto e dello sfondo (se necessario).</translation>
    </message>
    <message>
        <source>Select an image for the background from the catalog or upload your own file.</source>
        <translation>Scegli un&apos;immagine per lo sfondo dal catalogo o carica un tuo file.</translation>
    </message>
    <message>
        <source>Select a new background. You can change the size and position of the object.</source>
        <translation>Scegli un nuovo sfondo. Puoi modificare dimensione e posizione dell&apos;oggetto.</translation>
    </message>
    <message>
        <source>Drag the brush inside the object along the border with the background.</source>
        <translation>Trascina il pennello all&apos;interno dell&apos;oggetto lungo il confine con lo sfondo.</translation>
    </message>
    <message>
        <source>Drag a brush around the background around the selected object.</source>
        <translation>Trascina il pennello sullo sfondo intorno all&apos;oggetto selezionato.</translation>
    </message>
    <message>
        <source>Erase unnecessary strokes.</source>
        <translation>Cancella i tratti superflui.</translation>
    </message>
    <message>
        <source>Click &quot;Next&quot; and fix the shortcomings</source>
        <translation>Fai clic su &quot;Avanti&quot; e correggi le imperfezioni</translation>
    </message>
    <message>
        <source>Choose the &quot;Background&quot; brush.</source>
        <translation>Scegli il pennello &quot;Sfondo&quot;.</translation>
    </message>
    <message>
        <source>Choose the &quot;Foreground&quot; brush.</source>
        <translation>Scegli il pennello &quot;Primo piano&quot;.</translation>
    </message>
    <message>
        <source>Can&apos;t load image </source>
        <translation>Impossibile caricare l&apos;immagine </translation>
    </message>
    <message>
        <source>All images</source>
        <translation>Tutte le immagini</translation>
    </message>
    <message>
        <source>Open image</source>
        <translation>Apri un&apos;immagine</translation>
    </message>
    <message>
        <source>Save image</source>
        <translation>Salva l&apos;immagine</translation>
    </message>
    <message>
        <source>Can&apos;t save image by this path: </source>
        <translation>Impossibile salvare l&apos;immagine in questo percorso: </translation>
    </message>
</context>
<context>
    <name>GLWidget</name>
    <message>
        <source>Before</source>
        <translation>Prima</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Dopo</translation>
    </message>
</context>
<context>
    <name>GeometryWidget</name>
    <message>
        <source>Geometry</source>
        <translation>Geometria</translation>
    </message>
    <message>
        <source>Distortion</source>
        <translation>Distorsione</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Verticale</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Orizzontale</translation>
    </message>
    <message>
        <source>Aspect</source>
        <translation>Proporzioni</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Flip canvas</source>
        <translation>Capovolgi l&apos;area</translation>
    </message>
    <message>
        <source>horizontal</source>
        <translation>in orizzontale</translation>
    </message>
    <message>
        <source>vertical</source>
        <translation>in verticale</translation>
    </message>
    <message>
        <source>Constrain crop</source>
        <translation>Ritaglio vincolato</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Mostra la griglia</translation>
    </message>
</context>
<context>
    <name>GlamourWidget</name>
    <message>
        <source>Soft skin</source>
        <translation>Pelle morbida</translation>
    </message>
    <message>
        <source>Bright eyes</source>
        <translation>Occhi luminosi</translation>
    </message>
    <message>
        <source>Natural</source>
        <translation>Naturale</translation>
    </message>
    <message>
        <source>Warm glow</source>
        <translation>Luce calda</translation>
    </message>
    <message>
        <source>Defined features</source>
        <translation>Lineamenti definiti</translation>
    </message>
    <message>
        <source>Evening</source>
        <translation>Sera</translation>
    </message>
    <message>
        <source>Skin</source>
        <translation>Pelle</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Levigatura</translation>
    </message>
    <message>
        <source>Wrinkles</source>
        <translation>Rughe</translation>
    </message>
    <message>
        <source>Redness</source>
        <translation>Arrossamenti</translation>
    </message>
    <message>
        <source>Glare</source>
        <translation>Lucidità</translation>
    </message>
    <message>
        <source>Lighting</source>
        <translation>Illuminazione</translation>
    </message>
    <message>
        <source>Skin tone</source>
        <translation>Tono della pelle</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>Eyes</source>
        <translation>Occhi</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Nitidezza</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrasto</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Brows</source>
        <translation>Sopracciglia</translation>
    </message>
    <message>
        <source>Lips</source>
        <translation>Labbra</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Tonalità</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Teeth</source>
        <translation>Denti</translation>
    </message>
    <message>
        <source>Whiteness</source>
        <translation>Bianchezza</translation>
    </message>
    <message>
        <source>Processing all faces</source>
        <translation>Elabora tutti i volti</translation>
    </message>
    <message>
        <source>Select the face to be processed by mouse click</source>
        <translation>Fai clic sul volto da elaborare</translation>
    </message>
    <message>
        <source>Add preset</source>
        <translation>Aggiungi preset</translation>
    </message>
    <message>
        <source>Choose preset</source>
        <translation>Scegli un preset</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>Configure manually</source>
        <translation>Regola manualmente</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Ripristina tutto</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Perfect portrait</source>
        <translation>Ritratto perfetto</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Face not found</source>
        <translation>Nessun volto trovato</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nome:</translation>
    </message>
    <message>
        <source>Save effect</source>
        <translation>Salva l&apos;effetto</translation>
    </message>
    <message>
        <source>The name must be entered</source>
        <translation>È necessario inserire un nome</translation>
    </message>
    <message>
        <source>The portrait preset could not be saved:
%1</source>
        <translation>Impossibile salvare il preset del ritratto:
%1</translation>
    </message>
</context>
<context>
    <name>GmicThread</name>
    <message>
        <source>Not enough memory to complete the operation.</source>
        <translation>Memoria insufficiente per completare l&apos;operazione.</translation>
    </message>
    <message>
        <source>The operation could not be completed.</source>
        <translation>Impossibile completare l&apos;operazione.</translation>
    </message>
</context>
<context>
    <name>GrainWidget</name>
    <message>
        <source>Grain</source>
        <translation>Grana</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Grain effect in:</source>
        <translation>Effetto grana in:</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Scuro</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grigio</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Luce</translation>
    </message>
</context>
<context>
    <name>Header</name>
    <message>
        <source>Open a video tutorial on the site</source>
        <translation>Apri un video tutorial sul sito</translation>
    </message>
</context>
<context>
    <name>HistogramWidget</name>
    <message>
        <source>Channel:</source>
        <translation>Canale:</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rosso</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Colori</translation>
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
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Can&apos;t load sticker: </source>
        <translation>Impossibile caricare l&apos;adesivo: </translation>
    </message>
</context>
<context>
    <name>LabelPreset</name>
    <message>
        <source>Text</source>
        <translation>Testo</translation>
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
        <translation>Impossibile aprire:</translation>
    </message>
    <message>
        <source>Json is empty:</source>
        <translation>JSON vuoto:</translation>
    </message>
</context>
<context>
    <name>LabelWidget</name>
    <message>
        <source>Save label preset</source>
        <translation>Salva lo stile del testo</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Testo</translation>
    </message>
    <message>
        <source>Opac.</source>
        <translation>Opac.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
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
        <translation>Apri un&apos;immagine</translation>
    </message>
    <message>
        <source>Image Files (*.png *.jpg *.jpeg)</source>
        <translation>File immagine (*.png *.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Can&apos;t load image: </source>
        <translation>Impossibile caricare l&apos;immagine: </translation>
    </message>
    <message>
        <source>Image has been reduced</source>
        <translation>L&apos;immagine è stata ridotta</translation>
    </message>
    <message>
        <source>Can&apos;t save sticker: </source>
        <translation>Impossibile salvare l&apos;adesivo: </translation>
    </message>
    <message>
        <source>Standard textures cannot be deleted</source>
        <translation>Le texture standard non possono essere eliminate</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this sticker?</source>
        <translation>Vuoi davvero eliminare questo adesivo?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Add text</source>
        <translation>Aggiungi testo</translation>
    </message>
    <message>
        <source>Stickers</source>
        <translation>Adesivi</translation>
    </message>
    <message>
        <source>Delete layer</source>
        <translation>Elimina livello</translation>
    </message>
    <message>
        <source>Add your sticker</source>
        <translation>Aggiungi il tuo adesivo</translation>
    </message>
    <message>
        <source>Ostrel text styles for your photos!</source>
        <translation>Stili di testo Ostrel per le tue foto!</translation>
    </message>
    <message>
        <source>Over 30 retro style stickers!</source>
        <translation>Oltre 30 adesivi in stile retrò!</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Ottieni</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Testo</translation>
    </message>
    <message>
        <source>Choose preset</source>
        <translation>Scegli un preset</translation>
    </message>
    <message>
        <source>Configure manually</source>
        <translation>Regola manualmente</translation>
    </message>
    <message>
        <source>Manual text settings</source>
        <translation>Impostazioni manuali del testo</translation>
    </message>
    <message>
        <source>English only</source>
        <translation>Solo inglese</translation>
    </message>
    <message>
        <source>Hide fonts that do not support English characters</source>
        <translation>Nascondi i caratteri che non supportano le lettere inglesi</translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Ripristina tutto</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Carattere</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stile</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Contorno</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Ombra</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>Softness</source>
        <translation>Morbidezza</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Spostamento</translation>
    </message>
</context>
<context>
    <name>LoadingDialog</name>
    <message>
        <source>Processing...</source>
        <translation>Elaborazione...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>LutWidget</name>
    <message>
        <source>Reset all</source>
        <translation>Ripristina tutto</translation>
    </message>
    <message>
        <source>Ready-made presets to correct color problems in old photos</source>
        <translation>Preset pronti per correggere i difetti di colore delle foto d&apos;epoca</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Ottieni</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Effect strength</source>
        <translation>Intensità dell&apos;effetto</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>LUT 3D</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Can&apos;t load LUT </source>
        <translation>Impossibile caricare la LUT </translation>
    </message>
    <message>
        <source>Open LUT</source>
        <translation>Apri LUT</translation>
    </message>
    <message>
        <source>/luts</source>
        <translation>/luts</translation>
    </message>
    <message>
        <source>Convert luts</source>
        <translation>Converti le LUT</translation>
    </message>
    <message>
        <source>Open LUT...</source>
        <translation>Apri LUT...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>The scanner module cannot be started.</source>
        <translation>Impossibile avviare il modulo dello scanner.</translation>
    </message>
    <message>
        <source>Corvanne</source>
        <translation>Corvanne</translation>
    </message>
    <message>
        <source>Converting photos to color...</source>
        <translation>Colorazione delle foto...</translation>
    </message>
    <message>
        <source>Restoring...</source>
        <translation>Restauro...</translation>
    </message>
    <message>
        <source>The processing module is not installed: %1</source>
        <translation>Il modulo di elaborazione non è installato: %1</translation>
    </message>
    <message>
        <source>The model file of the processing module is missing: %1</source>
        <translation>Manca il file del modello del modulo di elaborazione: %1</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Colora</translation>
    </message>
    <message>
        <source>The photo could not be colorized.</source>
        <translation>Impossibile colorare la foto.</translation>
    </message>
    <message>
        <source>If the result of turning a black-and-white photo into a color one does not completely suit you, then you can modify the picture manually.</source>
        <translation>Se il risultato della colorazione della foto in bianco e nero non ti soddisfa del tutto, puoi modificare l&apos;immagine manualmente.</translation>
    </message>
    <message>
        <source>Modify manually</source>
        <translation>Modifica manualmente</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaura</translation>
    </message>
    <message>
        <source>The photo could not be restored.</source>
        <translation>Impossibile restaurare la foto.</translation>
    </message>
    <message>
        <source>Rotate 90° right</source>
        <translation>Ruota di 90° a destra</translation>
    </message>
    <message>
        <source>Rotate 90° left</source>
        <translation>Ruota di 90° a sinistra</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Close current image</source>
        <translation>Chiudi l&apos;immagine corrente</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nome:</translation>
    </message>
    <message>
        <source>Save effect</source>
        <translation>Salva l&apos;effetto</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>The name must be entered</source>
        <translation>È necessario inserire un nome</translation>
    </message>
    <message>
        <source>The effect could not be saved:
%1</source>
        <translation>Impossibile salvare l&apos;effetto:
%1</translation>
    </message>
    <message>
        <source>Open photo</source>
        <translation>Apri foto</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Salva...</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Salva come</translation>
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
        <translation>Ridimensiona e salva...</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scansiona</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Set as wallpaper</source>
        <translation>Imposta come sfondo del desktop</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Return to original</source>
        <translation>Torna all&apos;originale</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copia</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Incolla</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Crop and rotate</source>
        <translation>Ritaglia e ruota</translation>
    </message>
    <message>
        <source>90 ° to the right</source>
        <translation>90° a destra</translation>
    </message>
    <message>
        <source>90 ° to the left</source>
        <translation>90° a sinistra</translation>
    </message>
    <message>
        <source>180 ° to the right</source>
        <translation>180° a destra</translation>
    </message>
    <message>
        <source>Distortion correction</source>
        <translation>Correzione della distorsione</translation>
    </message>
    <message>
        <source>Foreground extraction</source>
        <translation>Scontorno</translation>
    </message>
    <message>
        <source>Insert Picture</source>
        <translation>Inserisci un&apos;immagine</translation>
    </message>
    <message>
        <source>Vignetting</source>
        <translation>Vignettatura</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>LUT 3D</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Riduzione rumore</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Effects</source>
        <comment>name</comment>
        <translation>Effetti</translation>
    </message>
    <message>
        <source>Add label</source>
        <translation>Aggiungi testo</translation>
    </message>
    <message>
        <source>Add sticker</source>
        <translation>Aggiungi adesivo</translation>
    </message>
    <message>
        <source>Glamour</source>
        <translation>Glamour</translation>
    </message>
    <message>
        <source>Face plastic</source>
        <translation>Modellazione del volto</translation>
    </message>
    <message>
        <source>Healing brush</source>
        <translation>Pennello correttivo</translation>
    </message>
    <message>
        <source>Red eyes correction</source>
        <translation>Correzione occhi rossi</translation>
    </message>
    <message>
        <source>Stamp (removing objects)</source>
        <translation>Timbro (rimozione di oggetti)</translation>
    </message>
    <message>
        <source>Patch</source>
        <translation>Toppa</translation>
    </message>
    <message>
        <source>Coloring</source>
        <translation>Colorazione</translation>
    </message>
    <message>
        <source>Adjustment brush</source>
        <translation>Pennello di regolazione</translation>
    </message>
    <message>
        <source>Linear gradient</source>
        <translation>Sfumatura lineare</translation>
    </message>
    <message>
        <source>Radial filter</source>
        <translation>Filtro radiale</translation>
    </message>
    <message>
        <source>Sunrays</source>
        <translation>Raggi di sole</translation>
    </message>
    <message>
        <source>Tone mapping</source>
        <translation>Mappatura dei toni</translation>
    </message>
    <message>
        <source>Film grain</source>
        <translation>Grana della pellicola</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Ingrandisci</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Riduci</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Adatta</translation>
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
        <translation>Massima</translation>
    </message>
    <message>
        <source>Optimum</source>
        <translation>Ottimale</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Low (for slow system)</source>
        <translation>Bassa (per sistemi lenti)</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Usa la GPU</translation>
    </message>
    <message>
        <source>Online tutorial</source>
        <translation>Tutorial online</translation>
    </message>
    <message>
        <source>Undergo training</source>
        <translation>Segui la formazione</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>Esempi</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Sito web</translation>
    </message>
    <message>
        <source>YouTube tutorials</source>
        <translation>Tutorial su YouTube</translation>
    </message>
    <message>
        <source>Check update</source>
        <translation>Verifica aggiornamenti</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistenza</translation>
    </message>
    <message>
        <source>Suggest a new feature</source>
        <translation>Proponi una nuova funzione</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Recent photo</source>
        <translation>Foto recenti</translation>
    </message>
    <message>
        <source>Fast export</source>
        <translation>Esportazione rapida</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Strumenti</translation>
    </message>
    <message>
        <source>Rotate image</source>
        <translation>Ruota l&apos;immagine</translation>
    </message>
    <message>
        <source>Retouch</source>
        <translation>Ritocco</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effetti</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Visualizza</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Colorize quality</source>
        <translation>Qualità della colorazione</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aiuto</translation>
    </message>
    <message>
        <source>Learning Articles</source>
        <translation>Articoli didattici</translation>
    </message>
    <message>
        <source>Reset all changes?</source>
        <translation>Annullare tutte le modifiche?</translation>
    </message>
    <message>
        <source>Interface language changed. Restart the software to apply changes.</source>
        <translation>La lingua dell&apos;interfaccia è cambiata. Riavvia il programma per applicare la modifica.</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Immagini</translation>
    </message>
    <message>
        <source>All images</source>
        <translation>Tutte le immagini</translation>
    </message>
    <message>
        <source>RAW</source>
        <translation>RAW</translation>
    </message>
    <message>
        <source>All formats</source>
        <translation>Tutti i formati</translation>
    </message>
    <message>
        <source>Open image</source>
        <translation>Apri un&apos;immagine</translation>
    </message>
    <message>
        <source>Can&apos;t load file: </source>
        <translation>Impossibile caricare il file: </translation>
    </message>
    <message>
        <source>You have already worked with this photo.
Continue editing?
</source>
        <translation>Hai già lavorato su questa foto.
Vuoi continuare la modifica?
</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>The LUT file of the saved edits is missing:
%1
The other edits were restored.</source>
        <translation>Manca il file LUT delle modifiche salvate:
%1
Le altre modifiche sono state ripristinate.</translation>
    </message>
    <message>
        <source>The image was reduced due to system limitations.</source>
        <translation>L&apos;immagine è stata ridotta per i limiti del sistema.</translation>
    </message>
    <message>
        <source>spot removal</source>
        <translation>rimozione macchie</translation>
    </message>
    <message>
        <source>adjustment brush</source>
        <translation>pennello di regolazione</translation>
    </message>
    <message>
        <source>graduated filter</source>
        <translation>filtro graduato</translation>
    </message>
    <message>
        <source>radial filter</source>
        <translation>filtro radiale</translation>
    </message>
    <message>
        <source>red eyes correction filter</source>
        <translation>correzione occhi rossi</translation>
    </message>
    <message>
        <source>healing brush</source>
        <translation>pennello correttivo</translation>
    </message>
    <message>
        <source>patch</source>
        <translation>toppa</translation>
    </message>
    <message>
        <source>perfect portrait</source>
        <translation>ritratto perfetto</translation>
    </message>
    <message>
        <source>Previously, you used the following functions: </source>
        <translation>Hai usato le seguenti funzioni: </translation>
    </message>
    <message>
        <source>. Cancel them will be impossible. Continue?</source>
        <translation>. Non sarà più possibile annullarle. Continuare?</translation>
    </message>
    <message>
        <source>Clear recent file list</source>
        <translation>Cancella l&apos;elenco dei file recenti</translation>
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
        <translation>Salva l&apos;immagine</translation>
    </message>
    <message>
        <source> already exists. Do you want to replace it?</source>
        <translation> esiste già. Vuoi sostituirlo?</translation>
    </message>
    <message>
        <source>Can&apos;t save image by this path: </source>
        <translation>Impossibile salvare l&apos;immagine in questo percorso: </translation>
    </message>
    <message>
        <source>The file was successfully saved. Open the folder with the file?</source>
        <translation>Il file è stato salvato. Aprire la cartella che lo contiene?</translation>
    </message>
    <message>
        <source>The files was successfully saved. Open the folder with the files?</source>
        <translation>I file sono stati salvati. Aprire la cartella che li contiene?</translation>
    </message>
    <message>
        <source>Graduated filter</source>
        <translation>Filtro graduato</translation>
    </message>
    <message>
        <source>Select a category of effects.</source>
        <translation>Scegli una categoria di effetti.</translation>
    </message>
    <message>
        <source>Setting the wallpaper is not supported on this desktop.</source>
        <translation>L&apos;impostazione dello sfondo non è supportata su questo desktop.</translation>
    </message>
    <message>
        <source>Can&apos;t set the image as wallpaper.</source>
        <translation>Impossibile impostare l&apos;immagine come sfondo.</translation>
    </message>
    <message>
        <source>Is the photo displayed correctly?
</source>
        <translation>La foto viene visualizzata correttamente?
</translation>
    </message>
    <message>
        <source>Acceleration of the program</source>
        <translation>Accelerazione del programma</translation>
    </message>
    <message>
        <source>Yes, correct</source>
        <translation>Sì, correttamente</translation>
    </message>
    <message>
        <source>Not correct</source>
        <translation>No, non correttamente</translation>
    </message>
    <message>
        <source>Press Space for navigating.</source>
        <translation>Premi Spazio per spostarti.</translation>
    </message>
    <message>
        <source>Select a fragment of the image for detailed viewing.</source>
        <translation>Seleziona una parte dell&apos;immagine per vederla nel dettaglio.</translation>
    </message>
    <message>
        <source>colorize-photo.php</source>
        <translation>colorize-photo.php</translation>
    </message>
    <message>
        <source>How to manually adjust the coloring of black and white photos? Watch the video.</source>
        <translation>Come regolare a mano la colorazione delle foto in bianco e nero? Guarda il video.</translation>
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
        <translation>Sovrapponi un&apos;immagine da file</translation>
    </message>
    <message>
        <source>Add clipart from catalog</source>
        <translation>Aggiungi una clipart dal catalogo</translation>
    </message>
    <message>
        <source>add-clipart-to-photo.php</source>
        <translation>add-clipart-to-photo.php</translation>
    </message>
    <message>
        <source>Foreground Extraction</source>
        <translation>Scontorno</translation>
    </message>
    <message>
        <source>%1 (waits until the previous photo stops decoding)</source>
        <translation>%1 (attende che la foto precedente finisca la decodifica)</translation>
    </message>
    <message>
        <source>Can&apos;t save image, the disk is full: </source>
        <translation>Impossibile salvare l&apos;immagine, il disco è pieno: </translation>
    </message>
</context>
<context>
    <name>MediaInfoDialog</name>
    <message>
        <source>How do I replace the background in a photo?</source>
        <translation>Come sostituire lo sfondo di una foto?</translation>
    </message>
    <message>
        <source>Select the</source>
        <translation>Scegli il pennello</translation>
    </message>
    <message>
        <source>&quot;object&quot; brush and swipe inside the object that you want to leave.</source>
        <translation>«oggetto» e passalo all&apos;interno dell&apos;oggetto da conservare.</translation>
    </message>
    <message>
        <source>&quot;background&quot; brush and make some strokes on the background that you want to replace.</source>
        <translation>«sfondo» e traccia alcuni tratti sullo sfondo da sostituire.</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Non mostrare più</translation>
    </message>
    <message>
        <source>Tutorial</source>
        <translation>Tutorial</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continua</translation>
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
        <translation>Colora una foto con 1 clic</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Videotutorial</source>
        <translation>Video tutorial</translation>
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
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Improvements</source>
        <translation>Miglioramenti</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Strumenti</translation>
    </message>
    <message>
        <source>Retouch</source>
        <translation>Ritocco</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effetti</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Testo</translation>
    </message>
    <message>
        <source>Plugins</source>
        <translation>Estensioni</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Colora</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Scansiona</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Elaborazione in serie</translation>
    </message>
</context>
<context>
    <name>NewsDialog</name>
    <message>
        <source>Vek Software news</source>
        <translation>Novità di Vek Software</translation>
    </message>
    <message>
        <source>Watch for new products and promotions </source>
        <translation>Scopri i nuovi prodotti e le promozioni </translation>
    </message>
    <message>
        <source>Close </source>
        <translation>Chiudi </translation>
    </message>
</context>
<context>
    <name>NewsDialogClassic</name>
    <message>
        <source>Vek Software news</source>
        <translation>Novità di Vek Software</translation>
    </message>
    <message>
        <source>Watch for new products and promotions</source>
        <translation>Scopri i nuovi prodotti e le promozioni</translation>
    </message>
    <message>
        <source>Read more...</source>
        <translation>Scopri di più...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>PatchWidget</name>
    <message>
        <source>Patch</source>
        <translation>Toppa</translation>
    </message>
    <message>
        <source>Circle the object with the mouse, and then
move the selection to the place
which you want to replace the object with.</source>
        <translation>Circonda l&apos;oggetto con il mouse, poi
sposta la selezione sulla zona
con cui vuoi sostituire l&apos;oggetto.</translation>
    </message>
</context>
<context>
    <name>PixelInfoWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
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
        <translation>Catalogo delle estensioni</translation>
    </message>
    <message>
        <source>Checking connection</source>
        <translation>Verifica della connessione</translation>
    </message>
    <message>
        <source>Failed to load program extension data. To view available extensions, go to the site.</source>
        <translation>Impossibile caricare i dati delle estensioni. Per vedere le estensioni disponibili, visita il sito.</translation>
    </message>
    <message>
        <source>Your extensions</source>
        <translation>Le tue estensioni</translation>
    </message>
    <message>
        <source>      Open</source>
        <translation>      Apri</translation>
    </message>
    <message>
        <source>Available for purchase</source>
        <translation>Disponibili per l&apos;acquisto</translation>
    </message>
    <message>
        <source>      Buy</source>
        <translation>      Acquista</translation>
    </message>
    <message>
        <source>Novelty</source>
        <translation>Novità</translation>
    </message>
</context>
<context>
    <name>PopupWidget</name>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Non mostrare più</translation>
    </message>
</context>
<context>
    <name>PreferencesWidget</name>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Usa la GPU</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stile</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>Preview</source>
        <translation>Anteprima</translation>
    </message>
    <message>
        <source>Show in catalog</source>
        <translation>Mostra nella cartella</translation>
    </message>
    <message>
        <source>Remove from disk</source>
        <translation>Elimina dal disco</translation>
    </message>
    <message>
        <source>Move &quot;%1&quot; to the trash?</source>
        <translation>Spostare &quot;%1&quot; nel cestino?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>The file could not be moved to the trash:
%1</source>
        <translation>Impossibile spostare il file nel cestino:
%1</translation>
    </message>
    <message>
        <source>The file manager could not be started for:
%1</source>
        <translation>Impossibile avviare il gestore dei file per:
%1</translation>
    </message>
    <message>
        <source>The file is no longer on disk:
%1</source>
        <translation>Il file non è più sul disco:
%1</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Please wait ... Processing is in progress.</source>
        <translation>Attendere... Elaborazione in corso.</translation>
    </message>
</context>
<context>
    <name>QualityColorizeWidget</name>
    <message>
        <source>Photo coloring</source>
        <translation>Colorazione della foto</translation>
    </message>
    <message>
        <source>Move the slider to the right for high quality coloring</source>
        <translation>Sposta il cursore a destra per una colorazione di alta qualità</translation>
    </message>
    <message>
        <source>Render factor</source>
        <translation>Fattore di resa</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Ripristina tutto</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>RawPresetWidget</name>
    <message>
        <source>Choose RAW profile</source>
        <translation>Scegli un profilo RAW</translation>
    </message>
    <message>
        <source>Processing photo in RAW format</source>
        <translation>Elaborazione della foto in formato RAW</translation>
    </message>
    <message>
        <source>Choose one of the this profiles</source>
        <translation>Scegli uno di questi profili</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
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
        <translation>Dimensioni: </translation>
    </message>
    <message>
        <source>Date: </source>
        <translation>Data: </translation>
    </message>
</context>
<context>
    <name>RedEyesWidget</name>
    <message>
        <source>Red eyes corrector</source>
        <translation>Correttore occhi rossi</translation>
    </message>
    <message>
        <source>Set the brush size a little more than the pupil and click in the center of each pupil.</source>
        <translation>Imposta il pennello poco più grande della pupilla e fai clic al centro di ogni pupilla.</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
</context>
<context>
    <name>ResizeDialog</name>
    <message>
        <source>Further processing</source>
        <translation>Elaborazione successiva</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Viewing on the FHD monitor</source>
        <translation>Visione su monitor Full HD</translation>
    </message>
    <message>
        <source>Viewing on the HQD monitor</source>
        <translation>Visione su monitor QHD</translation>
    </message>
    <message>
        <source>Viewing on the 4k monitor</source>
        <translation>Visione su monitor 4K</translation>
    </message>
    <message>
        <source>Social networks</source>
        <translation>Social network</translation>
    </message>
    <message>
        <source>Resize and save...</source>
        <translation>Ridimensiona e salva...</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimetri</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimetri</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pollici</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Percentuale</translation>
    </message>
    <message>
        <source>Nearest</source>
        <translation>Vicino più prossimo</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Lineare</translation>
    </message>
    <message>
        <source>Bicubic</source>
        <translation>Bicubica</translation>
    </message>
    <message>
        <source>Lanczos</source>
        <translation>Lanczos</translation>
    </message>
    <message>
        <source>Not to apply</source>
        <translation>Non applicare</translation>
    </message>
    <message>
        <source>Small increase</source>
        <translation>Aumento leggero</translation>
    </message>
    <message>
        <source>Medium increase</source>
        <translation>Aumento medio</translation>
    </message>
    <message>
        <source>Strong increase</source>
        <translation>Aumento forte</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Save for</source>
        <translation>Salva per</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>DPI</translation>
    </message>
    <message>
        <source>Interpolation</source>
        <translation>Interpolazione</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Nitidezza</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Personalizzato...</translation>
    </message>
</context>
<context>
    <name>RetouchPanel</name>
    <message>
        <source>Reset all</source>
        <translation>Ripristina tutto</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>RetouchWidget</name>
    <message>
        <source>Remove small defects</source>
        <translation>Rimuovi piccoli difetti</translation>
    </message>
    <message>
        <source>Removing unwanted objects</source>
        <translation>Rimozione di oggetti indesiderati</translation>
    </message>
    <message>
        <source>Image fragments processing</source>
        <translation>Elaborazione di parti dell&apos;immagine</translation>
    </message>
    <message>
        <source>Improvement of landscape photos</source>
        <translation>Miglioramento delle foto di paesaggio</translation>
    </message>
    <message>
        <source>Creating an accent on the object</source>
        <translation>Mettere in risalto un soggetto</translation>
    </message>
    <message>
        <source>Automatic face retouching</source>
        <translation>Ritocco automatico dei volti</translation>
    </message>
    <message>
        <source>Red-eye reduction</source>
        <translation>Riduzione occhi rossi</translation>
    </message>
    <message>
        <source>Correction of shape and facial features</source>
        <translation>Correzione della forma e dei lineamenti del volto</translation>
    </message>
    <message>
        <source>Remove major defects</source>
        <translation>Rimuovi difetti importanti</translation>
    </message>
    <message>
        <source>Manual colorization of black and white photos</source>
        <translation>Colorazione manuale delle foto in bianco e nero</translation>
    </message>
    <message>
        <source>Perfect portrait</source>
        <translation>Ritratto perfetto</translation>
    </message>
    <message>
        <source>Face plastic</source>
        <translation>Modellazione del volto</translation>
    </message>
    <message>
        <source>Healing brush</source>
        <translation>Pennello correttivo</translation>
    </message>
    <message>
        <source>Spot removal</source>
        <translation>Rimozione macchie</translation>
    </message>
    <message>
        <source>Patch</source>
        <translation>Toppa</translation>
    </message>
    <message>
        <source>Coloring</source>
        <translation>Colorazione</translation>
    </message>
    <message>
        <source>Adjustment brush</source>
        <translation>Pennello di regolazione</translation>
    </message>
    <message>
        <source>Red eyes corrector</source>
        <translation>Correttore occhi rossi</translation>
    </message>
    <message>
        <source>Graduated filter</source>
        <translation>Filtro graduato</translation>
    </message>
    <message>
        <source>Radial filter</source>
        <translation>Filtro radiale</translation>
    </message>
</context>
<context>
    <name>SaveDialog</name>
    <message>
        <source>Save image</source>
        <translation>Salva l&apos;immagine</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualità</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Delete meta data</source>
        <translation>Elimina i metadati</translation>
    </message>
    <message>
        <source>Delete EXIF</source>
        <translation>Elimina i dati EXIF</translation>
    </message>
    <message>
        <source>Delete GPS</source>
        <translation>Elimina i dati GPS</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autore</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Commento</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Calculating...</source>
        <translation>Calcolo in corso...</translation>
    </message>
</context>
<context>
    <name>SearchDummy</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Try</source>
        <translation>Prova</translation>
    </message>
</context>
<context>
    <name>SearchWidget</name>
    <message>
        <source>Enter text to find the function you need</source>
        <translation>Scrivi per trovare la funzione che ti serve</translation>
    </message>
    <message>
        <source>What do you want to do?</source>
        <translation>Che cosa vuoi fare?</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Can&apos;t open search map</source>
        <translation>Impossibile aprire la mappa di ricerca</translation>
    </message>
    <message>
        <source>Json is empty (search map)</source>
        <translation>JSON vuoto (mappa di ricerca)</translation>
    </message>
    <message>
        <source>Try</source>
        <translation>Prova</translation>
    </message>
    <message>
        <source>Last search</source>
        <translation>Ultima ricerca</translation>
    </message>
</context>
<context>
    <name>SearchWidgetDummy</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Not found...</source>
        <translation>Nessun risultato...</translation>
    </message>
    <message>
        <source>Suggest a new feature</source>
        <translation>Proponi una nuova funzione</translation>
    </message>
</context>
<context>
    <name>SharpnessWidget</name>
    <message>
        <source>Select another region</source>
        <translation>Seleziona un&apos;altra zona</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Nitidezza</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Raggio</translation>
    </message>
    <message>
        <source>Treshold</source>
        <translation>Soglia</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Sfocatura</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
</context>
<context>
    <name>SkinTonePickerWidget</name>
    <message>
        <source>Lightning and color balance:</source>
        <translation>Illuminazione e bilanciamento del colore:</translation>
    </message>
</context>
<context>
    <name>SocialDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Finestra</translation>
    </message>
    <message>
        <source>Do you like news and gifts?</source>
        <translation>Ti piacciono novità e regali?</translation>
    </message>
    <message>
        <source>Want to be the first to learn about new versions of programs for processing photos and videos,
watch useful video lessons and participate in contests with valuable prizes?</source>
        <translation>Vuoi essere il primo a conoscere le nuove versioni dei programmi per foto e video,
guardare utili video lezioni e partecipare a concorsi con ricchi premi?</translation>
    </message>
    <message>
        <source>Then join our groups right now!</source>
        <translation>Allora unisciti subito ai nostri gruppi!</translation>
    </message>
    <message>
        <source>Our group Vkontakte</source>
        <translation>Il nostro gruppo VKontakte</translation>
    </message>
    <message>
        <source>Our channel on YouTube</source>
        <translation>Il nostro canale YouTube</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Unisciti</translation>
    </message>
    <message>
        <source>Subscribe</source>
        <translation>Iscriviti</translation>
    </message>
    <message>
        <source>Thanks, no</source>
        <translation>No, grazie</translation>
    </message>
</context>
<context>
    <name>SocialPoll</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation>Ricordamelo più tardi</translation>
    </message>
    <message>
        <source>Do you like the program Corvanne?</source>
        <translation>Ti piace il programma Corvanne?</translation>
    </message>
</context>
<context>
    <name>Splash</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
</context>
<context>
    <name>SpotRemoval</name>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Not enough memory to complete the operation.</source>
        <translation>Memoria insufficiente per completare l&apos;operazione.</translation>
    </message>
</context>
<context>
    <name>SpotRemovalWidget</name>
    <message>
        <source>Spot removal</source>
        <translation>Rimozione macchie</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Sfumatura</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Hide markers</source>
        <translation>Nascondi i marcatori</translation>
    </message>
</context>
<context>
    <name>StartupTutorialWidget</name>
    <message>
        <source>Read the program in tutorial mode in just 3 minutes.</source>
        <translation>Scopri il programma in modalità tutorial in soli 3 minuti.</translation>
    </message>
</context>
<context>
    <name>StartupWidget</name>
    <message>
        <source>Undergo training</source>
        <translation>Segui la formazione</translation>
    </message>
    <message>
        <source>Teaching mode for familiarization with the program in just 8 steps!</source>
        <translation>Modalità guidata per conoscere il programma in soli 8 passi!</translation>
    </message>
    <message>
        <source>Teaching mode in just 8 steps!</source>
        <translation>Modalità guidata in soli 8 passi!</translation>
    </message>
</context>
<context>
    <name>StickerWidget</name>
    <message>
        <source>Dialog</source>
        <translation>Finestra</translation>
    </message>
    <message>
        <source>Catalog of stickers</source>
        <translation>Catalogo di adesivi</translation>
    </message>
</context>
<context>
    <name>SunraysWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Move the rays through the photograph
holding the left mouse button</source>
        <translation>Sposta i raggi sulla foto
tenendo premuto il tasto sinistro del mouse</translation>
    </message>
    <message>
        <source>Sunrays</source>
        <translation>Raggi di sole</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>Sole</translation>
    </message>
    <message>
        <source>Overall</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Levigatura</translation>
    </message>
    <message>
        <source>Look</source>
        <translation>Aspetto</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Numero</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Lunghezza</translation>
    </message>
    <message>
        <source>Warmth</source>
        <translation>Calore</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Raggio</translation>
    </message>
    <message>
        <source>Glow amount</source>
        <translation>Intensità dell&apos;alone</translation>
    </message>
    <message>
        <source>Glow radius</source>
        <translation>Raggio dell&apos;alone</translation>
    </message>
    <message>
        <source>Penetration</source>
        <translation>Penetrazione</translation>
    </message>
    <message>
        <source>Randomize</source>
        <translation>Casuale</translation>
    </message>
    <message>
        <source>Sunrays</source>
        <comment>name</comment>
        <translation>Raggi di sole</translation>
    </message>
</context>
<context>
    <name>ToneWidget</name>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Moltiplica</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Scolora</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sovrapponi</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Scurisci</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Schiarisci</translation>
    </message>
    <message>
        <source>Color dodge</source>
        <translation>Colore scherma</translation>
    </message>
    <message>
        <source>Color burn</source>
        <translation>Colore brucia</translation>
    </message>
    <message>
        <source>Hard light</source>
        <translation>Luce intensa</translation>
    </message>
    <message>
        <source>Soft light</source>
        <translation>Luce soffusa</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenza</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Esclusione</translation>
    </message>
    <message>
        <source>Colored</source>
        <translation>A colori</translation>
    </message>
    <message>
        <source>Highlight</source>
        <translation>Luci</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>Classico</translation>
    </message>
    <message>
        <source>Ostrel</source>
        <translation>Ostrel</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Altro</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Ripristina tutto</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Tone mapping</source>
        <translation>Mappatura dei toni</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>Fusione</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Texture</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoria</translation>
    </message>
</context>
<context>
    <name>ToolHeader</name>
    <message>
        <source>RETOUCH</source>
        <translation>RITOCCO</translation>
    </message>
    <message>
        <source>TOOLS</source>
        <translation>STRUMENTI</translation>
    </message>
    <message>
        <source>TEXT AND FRAMES</source>
        <translation>TESTO E CORNICI</translation>
    </message>
    <message>
        <source>EFFECTS</source>
        <translation>EFFETTI</translation>
    </message>
</context>
<context>
    <name>TutorialPanel</name>
    <message>
        <source>Step</source>
        <translation>Passo</translation>
    </message>
    <message>
        <source>from 8</source>
        <translation>di 8</translation>
    </message>
    <message>
        <source>Skip tutorial</source>
        <translation>Salta il tutorial</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Avanti</translation>
    </message>
    <message>
        <source>Congratulations!</source>
        <translation>Congratulazioni!</translation>
    </message>
    <message>
        <source>You have studied the possibilities of the program.
Start processing your photos!</source>
        <translation>Ora conosci le possibilità del programma.
Inizia a elaborare le tue foto!</translation>
    </message>
    <message>
        <source>BEGIN</source>
        <translation>INIZIA</translation>
    </message>
    <message>
        <source>All the functions of the program are accessible through the tabs on the top panel</source>
        <translation>Tutte le funzioni del programma sono accessibili dalle schede del pannello superiore</translation>
    </message>
    <message>
        <source>Tools and their settings are on the right.

For example, to make a photo lighter, move the slider &quot;Exposure&quot; a little to the right.</source>
        <translation>Gli strumenti e le loro impostazioni sono a destra.

Ad esempio, per schiarire una foto, sposta un po&apos; a destra il cursore «Esposizione».</translation>
    </message>
    <message>
        <source>On the Tools tab you will find the most necessary tools for processing photos.</source>
        <translation>Nella scheda Strumenti trovi gli strumenti più utili per elaborare le foto.</translation>
    </message>
    <message>
        <source>The Retouch tab provides functions for processing portraits, removing superfluous objects on a photo, and editing image fragments.</source>
        <translation>La scheda Ritocco offre funzioni per elaborare i ritratti, rimuovere gli oggetti superflui da una foto e modificare parti dell&apos;immagine.</translation>
    </message>
    <message>
        <source>To easily find any desired tool, enter your query in the function search bar.</source>
        <translation>Per trovare facilmente qualsiasi strumento, scrivi la tua ricerca nella barra di ricerca delle funzioni.</translation>
    </message>
    <message>
        <source>forgr</source>
        <translation>sfond</translation>
    </message>
    <message>
        <source>To compare the processed photo with the original, press and hold the &quot;View original&quot; button.</source>
        <translation>Per confrontare la foto elaborata con l&apos;originale, tieni premuto il pulsante «Vedi originale».</translation>
    </message>
    <message>
        <source>With these buttons you can undo or redo actions.</source>
        <translation>Con questi pulsanti puoi annullare o ripetere le azioni.</translation>
    </message>
    <message>
        <source>Change the scale of the photo using these tools.</source>
        <translation>Cambia la scala della foto con questi strumenti.</translation>
    </message>
</context>
<context>
    <name>TutorialWidget</name>
    <message>
        <source>Open folder</source>
        <translation>Apri la cartella</translation>
    </message>
    <message>
        <source>Show video</source>
        <translation>Guarda il video</translation>
    </message>
</context>
<context>
    <name>UpdateWidget</name>
    <message>
        <source>Update</source>
        <translation>Aggiornamento</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Stato</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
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
        <translation>È disponibile una nuova versione da scaricare...</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Più tardi</translation>
    </message>
    <message>
        <source>Checking updates...</source>
        <translation>Verifica degli aggiornamenti...</translation>
    </message>
    <message>
        <source>Failed to check for updates.</source>
        <translation>Impossibile verificare gli aggiornamenti.</translation>
    </message>
    <message>
        <source>You are using the latest version.</source>
        <translation>Stai usando l&apos;ultima versione.</translation>
    </message>
    <message>
        <source>Download update</source>
        <translation>Scarica l&apos;aggiornamento</translation>
    </message>
</context>
<context>
    <name>UpdateWidget2</name>
    <message>
        <source>Update</source>
        <translation>Aggiornamento</translation>
    </message>
    <message>
        <source>Failed to check for updates.</source>
        <translation>Impossibile verificare gli aggiornamenti.</translation>
    </message>
    <message>
        <source>You are using the latest version.</source>
        <translation>Stai usando l&apos;ultima versione.</translation>
    </message>
</context>
<context>
    <name>UrlOpener</name>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>The address could not be opened:</source>
        <translation>Impossibile aprire l&apos;indirizzo:</translation>
    </message>
</context>
<context>
    <name>ViewControlPanel</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>View source</source>
        <translation>Mostra l&apos;originale</translation>
    </message>
    <message>
        <source>Comparison mode</source>
        <translation>Modalità confronto</translation>
    </message>
    <message>
        <source>Previous file</source>
        <translation>File precedente</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Show other photos from the folder</source>
        <translation>Mostra le altre foto della cartella</translation>
    </message>
    <message>
        <source>Next file</source>
        <translation>File successivo</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Adatta</translation>
    </message>
    <message>
        <source>Scale 100%</source>
        <translation>Scala 100%</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Hide panel with photo</source>
        <translation>Nascondi il pannello delle foto</translation>
    </message>
</context>
<context>
    <name>VignettingWidget</name>
    <message>
        <source>Vignetting</source>
        <translation>Vignettatura</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensità</translation>
    </message>
    <message>
        <source>Midpoint</source>
        <translation>Punto medio</translation>
    </message>
    <message>
        <source>Roundness</source>
        <translation>Rotondità</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Sfumatura</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Luci</translation>
    </message>
</context>
<context>
    <name>YesNoDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Finestra</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Non mostrare più</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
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
        <translation>Volto</translation>
    </message>
    <message>
        <source>Chin</source>
        <translation>Mento</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Eyes</source>
        <translation>Occhi</translation>
    </message>
    <message>
        <source>Eye</source>
        <translation>Occhio</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Nose</source>
        <translation>Naso</translation>
    </message>
    <message>
        <source>Lips</source>
        <translation>Labbra</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Smile</source>
        <translation>Sorriso</translation>
    </message>
    <message>
        <source>Brows</source>
        <translation>Sopracciglia</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Spessore</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>Curva</translation>
    </message>
    <message>
        <source>Processing all faces</source>
        <translation>Elabora tutti i volti</translation>
    </message>
</context>
</TS>
