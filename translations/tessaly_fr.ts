<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About...</source>
        <translation>À propos...</translation>
    </message>
    <message>
        <source>Corvanne</source>
        <translation>Corvanne</translation>
    </message>
    <message>
        <source>Version: </source>
        <translation>Version : </translation>
    </message>
    <message>
        <source>Copyright Vek Software. All rights reserved.</source>
        <translation>Copyright Vek Software. Tous droits réservés.</translation>
    </message>
    <message>
        <source>Corvanne is a convenient program for restoring old photos. In it you can:</source>
        <translation>Corvanne est un logiciel pratique pour restaurer les photos anciennes. Il vous permet de :</translation>
    </message>
    <message>
        <source>Remove cracks, stains, scratches, kinks and other defects</source>
        <translation>Supprimer fissures, taches, rayures, pliures et autres défauts</translation>
    </message>
    <message>
        <source>Make a black and white photo color in a couple of mouse clicks</source>
        <translation>Mettre en couleur une photo noir et blanc en quelques clics</translation>
    </message>
    <message>
        <source>Fix distorted colors in any photos</source>
        <translation>Corriger les couleurs altérées de toutes vos photos</translation>
    </message>
    <message>
        <source>Add captions with captions and stylish effects</source>
        <translation>Ajouter des légendes et des effets élégants</translation>
    </message>
    <message>
        <source>Site</source>
        <translation>Site web</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistance</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>AddTextPresetDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Background color:</source>
        <translation>Couleur d&apos;arrière-plan :</translation>
    </message>
    <message>
        <source>Background type:</source>
        <translation>Type d&apos;arrière-plan :</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Uni</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Produit</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Superposition</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Incrustation</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Obscurcir</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Éclaircir</translation>
    </message>
    <message>
        <source>Color dodge</source>
        <translation>Densité couleur -</translation>
    </message>
    <message>
        <source>Color burn</source>
        <translation>Densité couleur +</translation>
    </message>
    <message>
        <source>Hard light</source>
        <translation>Lumière crue</translation>
    </message>
    <message>
        <source>Soft light</source>
        <translation>Lumière tamisée</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Différence</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>Adjustment brush</source>
        <translation>Pinceau de retouche</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>Brush</source>
        <translation>Pinceau</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Contour progressif</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Traitement</translation>
    </message>
    <message>
        <source>Inside</source>
        <translation>À l&apos;intérieur</translation>
    </message>
    <message>
        <source>Outside</source>
        <translation>À l&apos;extérieur</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Teinte</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>Nuance</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposition</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Hautes lumières</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Ombres</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>Blancs</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>Noirs</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Tonalité</translation>
    </message>
    <message>
        <source>Tone mapping</source>
        <translation>Mappage des tons</translation>
    </message>
    <message>
        <source>Tone maping</source>
        <translation>Mappage des tons</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>Fusion</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Netteté</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>Unsharp mask</source>
        <translation>Masque flou</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Rayon</translation>
    </message>
    <message>
        <source>Treshold</source>
        <translation>Seuil</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Tout réinitialiser</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>AdjustmentPanel</name>
    <message>
        <source>Reset all</source>
        <translation>Tout réinitialiser</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>There is no image to print.</source>
        <translation>Il n&apos;y a aucune image à imprimer.</translation>
    </message>
    <message>
        <source>Can&apos;t save the image for printing: </source>
        <translation>Impossible d&apos;enregistrer l&apos;image pour l&apos;impression : </translation>
    </message>
    <message>
        <source>Can&apos;t start the print program: </source>
        <translation>Impossible de lancer le programme d&apos;impression : </translation>
    </message>
</context>
<context>
    <name>AutoWidget</name>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Exposure correction</source>
        <translation>Correction de l&apos;exposition</translation>
    </message>
    <message>
        <source>Optimize contrast</source>
        <translation>Optimiser le contraste</translation>
    </message>
    <message>
        <source>Dynamic range</source>
        <translation>Plage dynamique</translation>
    </message>
    <message>
        <source>Improve the sky</source>
        <translation>Améliorer le ciel</translation>
    </message>
    <message>
        <source>Auto retouche faces</source>
        <translation>Retouche automatique des visages</translation>
    </message>
    <message>
        <source>Auto curves</source>
        <translation>Courbes automatiques</translation>
    </message>
    <message>
        <source>Auto vibrance</source>
        <translation>Vibrance automatique</translation>
    </message>
</context>
<context>
    <name>BasicCorrectionWidget</name>
    <message>
        <source>Auto improve</source>
        <translation>Amélioration automatique</translation>
    </message>
    <message>
        <source>Auto correction</source>
        <translation>Correction automatique</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Vibrance</source>
        <translation>Vibrance</translation>
    </message>
    <message>
        <source>Clarity</source>
        <translation>Clarté</translation>
    </message>
    <message>
        <source>Temp</source>
        <translation>Temp.</translation>
    </message>
    <message>
        <source>Tint</source>
        <translation>Nuance</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposition</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Hautes lumières</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Ombres</translation>
    </message>
    <message>
        <source>Whites</source>
        <translation>Blancs</translation>
    </message>
    <message>
        <source>Blacks</source>
        <translation>Noirs</translation>
    </message>
    <message>
        <source>Choose white balance point</source>
        <translation>Choisir le point de balance des blancs</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Tonalité</translation>
    </message>
    <message>
        <source>Use the eyedropper to indicate the point that should be white or gray in the photo (no color shades)</source>
        <translation>Avec la pipette, indiquez un point de la photo qui doit être blanc ou gris (sans nuance de couleur)</translation>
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
        <translation>%1 photo(s) sur %2 enregistrée(s).</translation>
    </message>
    <message>
        <source>Could not be read (%1): %2</source>
        <translation>Lecture impossible (%1) : %2</translation>
    </message>
    <message>
        <source>Could not be processed (%1): %2</source>
        <translation>Traitement impossible (%1) : %2</translation>
    </message>
    <message>
        <source>Could not be saved (%1): %2</source>
        <translation>Enregistrement impossible (%1) : %2</translation>
    </message>
</context>
<context>
    <name>BatchLoadingDialog</name>
    <message>
        <source>The program will turn negative into positive, even if you photographed the film on your phone.</source>
        <translation>Le logiciel transforme un négatif en positif, même si vous avez photographié le film avec votre téléphone.</translation>
    </message>
    <message>
        <source>Save color correction settings as an effect and apply to other photos in one click.</source>
        <translation>Enregistrez vos réglages de correction des couleurs comme effet et appliquez-les à d&apos;autres photos en un clic.</translation>
    </message>
    <message>
        <source>Use the adjustment brush to blur the background and sharpen certain parts.</source>
        <translation>Utilisez le pinceau de retouche pour flouter l&apos;arrière-plan et accentuer la netteté de certaines zones.</translation>
    </message>
    <message>
        <source>Pre-made text styles can be customized with color, shadow, and outline.</source>
        <translation>Les styles de texte prêts à l&apos;emploi se personnalisent : couleur, ombre et contour.</translation>
    </message>
    <message>
        <source>In manual mode, you can change the shades selected by the program.</source>
        <translation>En mode manuel, vous pouvez modifier les teintes choisies par le logiciel.</translation>
    </message>
    <message>
        <source>You can suggest a new feature through the Help menu.</source>
        <translation>Vous pouvez proposer une nouvelle fonction depuis le menu Aide.</translation>
    </message>
    <message>
        <source>Processing...</source>
        <translation>Traitement...</translation>
    </message>
    <message>
        <source>Interesting fact</source>
        <translation>Le saviez-vous ?</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Traitement par lots</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>BatchOpenDialog</name>
    <message>
        <source>Batch photo processing</source>
        <translation>Traitement de photos par lots</translation>
    </message>
    <message>
        <source>Select processing options:</source>
        <translation>Choisissez les options de traitement :</translation>
    </message>
    <message>
        <source>Colorize black and white photos</source>
        <translation>Coloriser des photos noir et blanc</translation>
    </message>
    <message>
        <source>Restore damaged photos</source>
        <translation>Restaurer des photos abîmées</translation>
    </message>
    <message>
        <source>Choose image</source>
        <translation>Choisir une image</translation>
    </message>
    <message>
        <source>Tutorial</source>
        <translation>Tutoriel</translation>
    </message>
    <message>
        <source>batch-processing.php</source>
        <translation>batch-processing.php</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
</context>
<context>
    <name>ClipartWidget</name>
    <message>
        <source>All</source>
        <translation>Tous</translation>
    </message>
    <message>
        <source>Festive</source>
        <translation>Fêtes</translation>
    </message>
    <message>
        <source>Kids</source>
        <translation>Enfants</translation>
    </message>
    <message>
        <source>Romance</source>
        <translation>Romantique</translation>
    </message>
    <message>
        <source>Thematic</source>
        <translation>Thématique</translation>
    </message>
    <message>
        <source>Universal</source>
        <translation>Universel</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Add clipart</source>
        <translation>Ajouter un clipart</translation>
    </message>
    <message>
        <source>Choose from file</source>
        <translation>Choisir un fichier</translation>
    </message>
    <message>
        <source>Delete layer</source>
        <translation>Supprimer le calque</translation>
    </message>
    <message>
        <source>Cliparts</source>
        <translation>Cliparts</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Add another clipart</source>
        <translation>Ajouter un autre clipart</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Tout réinitialiser</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Insert Picture</source>
        <translation>Insérer une image</translation>
    </message>
    <message>
        <source>All images</source>
        <translation>Toutes les images</translation>
    </message>
    <message>
        <source>Open clipart</source>
        <translation>Ouvrir un clipart</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Niveau</translation>
    </message>
    <message>
        <source>Softness</source>
        <translation>Douceur</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Décalage</translation>
    </message>
</context>
<context>
    <name>ColorBalanceWidget</name>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>Lights</source>
        <translation>Lumières</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Sombre</translation>
    </message>
</context>
<context>
    <name>ColorCorrectionComponent</name>
    <message>
        <source>Reds</source>
        <translation>Rouges</translation>
    </message>
    <message>
        <source>Oranges</source>
        <translation>Oranges</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Jaunes</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verts</translation>
    </message>
    <message>
        <source>Aquas</source>
        <translation>Cyans</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Bleus</translation>
    </message>
    <message>
        <source>Purples</source>
        <translation>Violets</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentas</translation>
    </message>
</context>
<context>
    <name>ColorCorrectionWidget</name>
    <message>
        <source>Colored</source>
        <comment>1</comment>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Black and white</source>
        <translation>Noir et blanc</translation>
    </message>
    <message>
        <source>Negative</source>
        <translation>Négatif</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Base</translation>
    </message>
    <message>
        <source>Scratches Size</source>
        <translation>Taille des rayures</translation>
    </message>
    <message>
        <source>Image Max Size</source>
        <translation>Taille max. de l&apos;image</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Coloriser</translation>
    </message>
    <message>
        <source>R E S T O R E</source>
        <translation>R E S T A U R E R</translation>
    </message>
    <message>
        <source>Autocorrection:</source>
        <translation>Correction automatique :</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Lumière</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Couleurs</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Teinte</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Color balance</source>
        <translation>Balance des couleurs</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Netteté</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Color picker</source>
        <translation>Sélecteur de couleur</translation>
    </message>
    <message>
        <source>Main palette:</source>
        <translation>Palette principale :</translation>
    </message>
    <message>
        <source>Custom palette:</source>
        <translation>Palette personnalisée :</translation>
    </message>
    <message>
        <source>Add color to custom palette</source>
        <translation>Ajouter la couleur à la palette personnalisée</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Hue:</source>
        <translation>Teinte :</translation>
    </message>
    <message>
        <source>Saturation:</source>
        <translation>Saturation :</translation>
    </message>
    <message>
        <source>Brightness:</source>
        <translation>Luminosité :</translation>
    </message>
    <message>
        <source>Red:</source>
        <translation>Rouge :</translation>
    </message>
    <message>
        <source>Green:</source>
        <translation>Vert :</translation>
    </message>
    <message>
        <source>Blue:</source>
        <translation>Bleu :</translation>
    </message>
</context>
<context>
    <name>ColorWidget</name>
    <message>
        <source>R:</source>
        <translation>R :</translation>
    </message>
    <message>
        <source>G:</source>
        <translation>V :</translation>
    </message>
    <message>
        <source>B:</source>
        <translation>B :</translation>
    </message>
</context>
<context>
    <name>ColoringWidget</name>
    <message>
        <source>Coloring</source>
        <translation>Coloriage</translation>
    </message>
    <message>
        <source>Choose a color for the brush and carefully paint over the desired areas of the photo.</source>
        <translation>Choisissez une couleur de pinceau et peignez soigneusement les zones voulues de la photo.</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Contour progressif</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
</context>
<context>
    <name>CompositionWidget</name>
    <message>
        <source>Crop and rotate</source>
        <translation>Recadrer et pivoter</translation>
    </message>
    <message>
        <source>Crop and rotate photos</source>
        <translation>Recadrer et faire pivoter les photos</translation>
    </message>
    <message>
        <source>Geometry</source>
        <translation>Géométrie</translation>
    </message>
    <message>
        <source>Correction optical distortion</source>
        <translation>Correction de la distorsion optique</translation>
    </message>
    <message>
        <source>Foreground Extraction</source>
        <translation>Détourage</translation>
    </message>
    <message>
        <source>Fast background replacement</source>
        <translation>Remplacement rapide de l&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Insert Picture</source>
        <translation>Insérer une image</translation>
    </message>
    <message>
        <source>Add a photo, logo or clipart</source>
        <translation>Ajouter une photo, un logo ou un clipart</translation>
    </message>
    <message>
        <source>Vignetting</source>
        <translation>Vignettage</translation>
    </message>
    <message>
        <source>Darkening edges effect</source>
        <translation>Effet de bords assombris</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>LUT 3D</translation>
    </message>
    <message>
        <source>Styles and loading your presets</source>
        <translation>Styles et chargement de vos préréglages</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Réduction du bruit</translation>
    </message>
    <message>
        <source>Fast Noise Reduction</source>
        <translation>Réduction rapide du bruit</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Courbes</translation>
    </message>
    <message>
        <source>Convenient color and tone correction</source>
        <translation>Correction pratique des couleurs et des tons</translation>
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
        <translation>Après</translation>
    </message>
</context>
<context>
    <name>CropWidget</name>
    <message>
        <source>Crop</source>
        <translation>Recadrer</translation>
    </message>
    <message>
        <source>Vertical proportion</source>
        <translation>Proportion verticale</translation>
    </message>
    <message>
        <source>Proportions:</source>
        <translation>Proportions :</translation>
    </message>
    <message>
        <source>Grid overlay:</source>
        <translation>Grille :</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
    </message>
    <message>
        <source>Rule of Thirds</source>
        <translation>Règle des tiers</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Grille</translation>
    </message>
    <message>
        <source>Diagonal</source>
        <translation>Diagonale</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Triangle</translation>
    </message>
    <message>
        <source>Golden ratio</source>
        <translation>Nombre d&apos;or</translation>
    </message>
    <message>
        <source>Golden spiral</source>
        <translation>Spirale d&apos;or</translation>
    </message>
    <message>
        <source>Rotate:</source>
        <translation>Rotation :</translation>
    </message>
    <message>
        <source>Rotate -90°</source>
        <translation>Pivoter de -90°</translation>
    </message>
    <message>
        <source>Rotate +90°</source>
        <translation>Pivoter de +90°</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Tout réinitialiser</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Free aspect ratio</source>
        <translation>Format libre</translation>
    </message>
    <message>
        <source>Keep aspect ratio</source>
        <translation>Format d&apos;origine</translation>
    </message>
    <message>
        <source>Custom proportions</source>
        <translation>Format personnalisé</translation>
    </message>
    <message>
        <source>Classic photo 3:2</source>
        <translation>Photo classique 3:2</translation>
    </message>
    <message>
        <source>Compact camera 4:3</source>
        <translation>Compact 4:3</translation>
    </message>
    <message>
        <source>Widescreen 16:9</source>
        <translation>Écran large 16:9</translation>
    </message>
    <message>
        <source>Screen 16:10</source>
        <translation>Écran 16:10</translation>
    </message>
    <message>
        <source>Print 5:4</source>
        <translation>Tirage 5:4</translation>
    </message>
    <message>
        <source>Print 7:5</source>
        <translation>Tirage 7:5</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Carré</translation>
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
        <translation>Cinéma 21:9</translation>
    </message>
    <message>
        <source>Classic photo 2:3</source>
        <translation>Photo classique 2:3</translation>
    </message>
    <message>
        <source>Compact camera 3:4</source>
        <translation>Compact 3:4</translation>
    </message>
    <message>
        <source>Phone screen 9:16</source>
        <translation>Téléphone 9:16</translation>
    </message>
    <message>
        <source>Screen 10:16</source>
        <translation>Écran 10:16</translation>
    </message>
    <message>
        <source>Print 4:5</source>
        <translation>Tirage 4:5</translation>
    </message>
    <message>
        <source>Print 5:7</source>
        <translation>Tirage 5:7</translation>
    </message>
    <message>
        <source>Tall 1:2</source>
        <translation>Vertical 1:2</translation>
    </message>
    <message>
        <source>Print 3:5</source>
        <translation>Tirage 3:5</translation>
    </message>
</context>
<context>
    <name>CurveWidget</name>
    <message>
        <source>Increase contrast</source>
        <translation>Augmenter le contraste</translation>
    </message>
    <message>
        <source>Decrease contrast</source>
        <translation>Diminuer le contraste</translation>
    </message>
    <message>
        <source>Increase brightness</source>
        <translation>Augmenter la luminosité</translation>
    </message>
    <message>
        <source>Decrease brightness</source>
        <translation>Diminuer la luminosité</translation>
    </message>
    <message>
        <source>In blue tones</source>
        <translation>Dans les tons bleus</translation>
    </message>
    <message>
        <source>Vanilla effect</source>
        <translation>Effet vanille</translation>
    </message>
    <message>
        <source>Separate toning</source>
        <translation>Virage partiel</translation>
    </message>
    <message>
        <source>Negative</source>
        <translation>Négatif</translation>
    </message>
    <message>
        <source>Presets:</source>
        <translation>Préréglages :</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>Canal :</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RVB</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>Show all channel</source>
        <translation>Afficher tous les canaux</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Tout réinitialiser</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Courbes</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Personnalisé...</translation>
    </message>
    <message>
        <source>Json is empty:</source>
        <translation>JSON vide :</translation>
    </message>
    <message>
        <source>Json: missed name:</source>
        <translation>JSON : nom manquant :</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Save curve</source>
        <translation>Enregistrer la courbe</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>The name must be entered</source>
        <translation>Vous devez saisir un nom</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the curve preset: </source>
        <translation>Impossible d&apos;enregistrer le préréglage de courbe : </translation>
    </message>
</context>
<context>
    <name>DebugWidget</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Can&apos;t save the file %1: %2</source>
        <translation>Impossible d&apos;enregistrer le fichier %1 : %2</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Débogage</translation>
    </message>
    <message>
        <source>Face k %1</source>
        <translation>Visage k %1</translation>
    </message>
    <message>
        <source>Eye k %1</source>
        <translation>Œil k %1</translation>
    </message>
    <message>
        <source>Contrast (slider in basic instuments)</source>
        <translation>Contraste (curseur des outils de base)</translation>
    </message>
    <message>
        <source>Vibrance (slider in basic instuments)</source>
        <translation>Vibrance (curseur des outils de base)</translation>
    </message>
    <message>
        <source>scratches mask</source>
        <translation>masque des rayures</translation>
    </message>
    <message>
        <source>maximum image size</source>
        <translation>taille maximale de l&apos;image</translation>
    </message>
</context>
<context>
    <name>DecorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Text and stickers</source>
        <translation>Texte et autocollants</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>Cadre</translation>
    </message>
    <message>
        <source>Adding Labels and Stickers</source>
        <translation>Ajout de textes et d&apos;autocollants</translation>
    </message>
    <message>
        <source>*** description ***</source>
        <translation>*** description ***</translation>
    </message>
</context>
<context>
    <name>Denoise</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
</context>
<context>
    <name>DenoiseWidget</name>
    <message>
        <source>Denoise</source>
        <translation>Réduction du bruit</translation>
    </message>
    <message>
        <source>Select another region</source>
        <translation>Choisir une autre zone</translation>
    </message>
    <message>
        <source>Strenge</source>
        <translation>Intensité</translation>
    </message>
</context>
<context>
    <name>DrawWidget</name>
    <message>
        <source>Before</source>
        <translation>Avant</translation>
    </message>
</context>
<context>
    <name>EffectItemWidget</name>
    <message>
        <source>Remove from Favorite</source>
        <translation>Retirer des favoris</translation>
    </message>
    <message>
        <source>Add to Favorite</source>
        <translation>Ajouter aux favoris</translation>
    </message>
</context>
<context>
    <name>EffectsLoader</name>
    <message>
        <source>Can&apos;t open:</source>
        <translation>Impossible d&apos;ouvrir :</translation>
    </message>
    <message>
        <source>Json is empty:</source>
        <translation>JSON vide :</translation>
    </message>
    <message>
        <source>Json: missed name:</source>
        <translation>JSON : nom manquant :</translation>
    </message>
</context>
<context>
    <name>EffectsMenuWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>One click photo processing</source>
        <translation>Retouche photo en un clic</translation>
    </message>
    <message>
        <source>HIT</source>
        <translation>HIT</translation>
    </message>
    <message>
        <source>Sunlight effect on photo</source>
        <translation>Effet de rayons de soleil sur la photo</translation>
    </message>
    <message>
        <source>Color effects and styling</source>
        <translation>Effets de couleur et stylisation</translation>
    </message>
    <message>
        <source>Grain and noise effects</source>
        <translation>Effets de grain et de bruit</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effets</translation>
    </message>
    <message>
        <source>Sunrays</source>
        <translation>Rayons de soleil</translation>
    </message>
    <message>
        <source>Tone mapping</source>
        <translation>Mappage des tons</translation>
    </message>
    <message>
        <source>Grain</source>
        <translation>Grain</translation>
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
        <translation>Effet</translation>
    </message>
</context>
<context>
    <name>EffectsWidget</name>
    <message>
        <source>Film grain and vignetting effects!</source>
        <translation>Effets de grain argentique et de vignettage !</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Obtenir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Choose effect</source>
        <translation>Choisir un effet</translation>
    </message>
    <message>
        <source>Effect strength</source>
        <translation>Intensité de l&apos;effet</translation>
    </message>
    <message>
        <source>/effects</source>
        <translation>/effects</translation>
    </message>
    <message>
        <source>Remove effect</source>
        <translation>Supprimer l&apos;effet</translation>
    </message>
    <message>
        <source>Are you sure you want to remove this effect?</source>
        <translation>Voulez-vous vraiment supprimer cet effet ?</translation>
    </message>
    <message>
        <source>The effect file could not be removed:
%1</source>
        <translation>Impossible de supprimer le fichier de l&apos;effet :
%1</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Black and white</source>
        <translation>Noir et blanc</translation>
    </message>
    <message>
        <source>Vintage</source>
        <translation>Vintage</translation>
    </message>
    <message>
        <source>Warm</source>
        <translation>Chaud</translation>
    </message>
    <message>
        <source>Cool</source>
        <translation>Froid</translation>
    </message>
    <message>
        <source>Matte</source>
        <translation>Mat</translation>
    </message>
    <message>
        <source>Vivid</source>
        <translation>Éclatant</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favoris</translation>
    </message>
    <message>
        <source>My effects</source>
        <translation>Mes effets</translation>
    </message>
    <message>
        <source>Classic mono</source>
        <translation>Monochrome classique</translation>
    </message>
    <message>
        <source>Deep contrast mono</source>
        <translation>Monochrome très contrasté</translation>
    </message>
    <message>
        <source>Soft grey</source>
        <translation>Gris doux</translation>
    </message>
    <message>
        <source>Red filter</source>
        <translation>Filtre rouge</translation>
    </message>
    <message>
        <source>Grainy mono</source>
        <translation>Monochrome granuleux</translation>
    </message>
    <message>
        <source>Silver print</source>
        <translation>Tirage argentique</translation>
    </message>
    <message>
        <source>Winter morning</source>
        <translation>Matin d&apos;hiver</translation>
    </message>
    <message>
        <source>Ice</source>
        <translation>Glace</translation>
    </message>
    <message>
        <source>Moonlight</source>
        <translation>Clair de lune</translation>
    </message>
    <message>
        <source>Teal shadows</source>
        <translation>Ombres bleu canard</translation>
    </message>
    <message>
        <source>Overcast</source>
        <translation>Temps couvert</translation>
    </message>
    <message>
        <source>Dusty</source>
        <translation>Poussiéreux</translation>
    </message>
    <message>
        <source>Pastel</source>
        <translation>Pastel</translation>
    </message>
    <message>
        <source>Film fade</source>
        <translation>Film délavé</translation>
    </message>
    <message>
        <source>Muted green</source>
        <translation>Vert éteint</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Sépia</translation>
    </message>
    <message>
        <source>Faded print</source>
        <translation>Tirage passé</translation>
    </message>
    <message>
        <source>Old album</source>
        <translation>Vieil album</translation>
    </message>
    <message>
        <source>Yellowed</source>
        <translation>Jauni</translation>
    </message>
    <message>
        <source>Seventies</source>
        <translation>Années 70</translation>
    </message>
    <message>
        <source>Old paper</source>
        <translation>Vieux papier</translation>
    </message>
    <message>
        <source>Film stock</source>
        <translation>Pellicule</translation>
    </message>
    <message>
        <source>Punch</source>
        <translation>Percutant</translation>
    </message>
    <message>
        <source>Bright colours</source>
        <translation>Couleurs vives</translation>
    </message>
    <message>
        <source>Crisp</source>
        <translation>Net</translation>
    </message>
    <message>
        <source>Deep sky</source>
        <translation>Ciel profond</translation>
    </message>
    <message>
        <source>Dramatic</source>
        <translation>Dramatique</translation>
    </message>
    <message>
        <source>Blockbuster</source>
        <translation>Blockbuster</translation>
    </message>
    <message>
        <source>Golden hour</source>
        <translation>Heure dorée</translation>
    </message>
    <message>
        <source>Amber glow</source>
        <translation>Lueur ambrée</translation>
    </message>
    <message>
        <source>Summer</source>
        <translation>Été</translation>
    </message>
    <message>
        <source>Peach</source>
        <translation>Pêche</translation>
    </message>
    <message>
        <source>Candle light</source>
        <translation>Lueur de bougie</translation>
    </message>
    <message>
        <source>Light leak</source>
        <translation>Fuite de lumière</translation>
    </message>
    <message>
        <source>Black and white blue filter</source>
        <translation>Noir et blanc, filtre bleu</translation>
    </message>
    <message>
        <source>Black and white green filter</source>
        <translation>Noir et blanc, filtre vert</translation>
    </message>
    <message>
        <source>Black and white red filter</source>
        <translation>Noir et blanc, filtre rouge</translation>
    </message>
    <message>
        <source>Bleach bypass</source>
        <translation>Sans blanchiment</translation>
    </message>
    <message>
        <source>Cinematic</source>
        <translation>Cinéma</translation>
    </message>
    <message>
        <source>Cross process</source>
        <translation>Traitement croisé</translation>
    </message>
    <message>
        <source>Faded film</source>
        <translation>Film passé</translation>
    </message>
    <message>
        <source>Identity</source>
        <translation>Identité</translation>
    </message>
    <message>
        <source>Teal and orange</source>
        <translation>Bleu canard et orange</translation>
    </message>
</context>
<context>
    <name>Engine</name>
    <message>
        <source>Opening was cancelled.</source>
        <translation>L&apos;ouverture a été annulée.</translation>
    </message>
    <message>
        <source>Not enough memory to open the file.</source>
        <translation>Mémoire insuffisante pour ouvrir le fichier.</translation>
    </message>
    <message>
        <source>The RAW file cannot be decoded.</source>
        <translation>Impossible de décoder le fichier RAW.</translation>
    </message>
    <message>
        <source>The file cannot be read.</source>
        <translation>Impossible de lire le fichier.</translation>
    </message>
    <message>
        <source>Open images</source>
        <translation>Ouvrir des images</translation>
    </message>
    <message>
        <source>Choose folder for saving...</source>
        <translation>Choisir le dossier d&apos;enregistrement...</translation>
    </message>
    <message>
        <source>Wait, your photo is processing</source>
        <translation>Patientez, votre photo est en cours de traitement</translation>
    </message>
    <message>
        <source>Json: missed name:</source>
        <translation>JSON : nom manquant :</translation>
    </message>
    <message>
        <source>The picture is too large (%1 x %2 pixels).</source>
        <translation>L&apos;image est trop grande (%1 x %2 pixels).</translation>
    </message>
    <message>
        <source>The file does not exist or is not a file.</source>
        <translation>Le fichier n&apos;existe pas ou n&apos;est pas un fichier.</translation>
    </message>
    <message>
        <source>The picture&apos;s format cannot be opened.</source>
        <translation>Le format de l&apos;image ne peut pas être ouvert.</translation>
    </message>
    <message>
        <source>The picture&apos;s size cannot be read.</source>
        <translation>Impossible de lire la taille de l&apos;image.</translation>
    </message>
    <message>
        <source>The file is too short for the picture it declares (%1 x %2 pixels).</source>
        <translation>Le fichier est trop court pour l&apos;image qu&apos;il annonce (%1 x %2 pixels).</translation>
    </message>
    <message>
        <source>The picture has too many scans to decode.</source>
        <translation>L&apos;image a trop de passes pour être décodée.</translation>
    </message>
    <message>
        <source>The picture needs too much memory to decode.</source>
        <translation>L&apos;image demande trop de mémoire pour être décodée.</translation>
    </message>
</context>
<context>
    <name>EnterProportionDialog</name>
    <message>
        <source>Enter proportions</source>
        <translation>Saisir les proportions</translation>
    </message>
    <message>
        <source>Proportions:</source>
        <translation>Proportions :</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>EnterStrDialog</name>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Category:</source>
        <translation>Catégorie :</translation>
    </message>
    <message>
        <source>Save as RAW presest</source>
        <translation>Enregistrer comme préréglage RAW</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>New category</source>
        <translation>Nouvelle catégorie</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
</context>
<context>
    <name>FacePanelParts</name>
    <message>
        <source>The program could not recognize faces in this picture. Try to open another file. If the error persists, contact support.
</source>
        <translation>Le logiciel n&apos;a pas pu reconnaître de visage sur cette image. Essayez d&apos;ouvrir un autre fichier. Si l&apos;erreur persiste, contactez l&apos;assistance.
</translation>
    </message>
    <message>
        <source>Corvanne</source>
        <translation>Corvanne</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistance</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>FacePlasticWidget</name>
    <message>
        <source>Face plastic</source>
        <translation>Remodelage du visage</translation>
    </message>
</context>
<context>
    <name>FaceRecognize</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Json is empty:</source>
        <translation>JSON vide :</translation>
    </message>
</context>
<context>
    <name>FeedbackDialog</name>
    <message>
        <source>Send your feedback about the program</source>
        <translation>Donnez votre avis sur le logiciel</translation>
    </message>
    <message>
        <source>Did you like Corvanne?</source>
        <translation>Corvanne vous a plu ?</translation>
    </message>
    <message>
        <source>Help us make the program even better by sending your feedback or suggesting new features.</source>
        <translation>Aidez-nous à améliorer encore le logiciel en nous envoyant votre avis ou en proposant de nouvelles fonctions.</translation>
    </message>
    <message>
        <source>Send feedback</source>
        <translation>Envoyer un avis</translation>
    </message>
    <message>
        <source>Suggest new future</source>
        <translation>Proposer une fonction</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Ne plus afficher</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>FgExtractWidget</name>
    <message>
        <source>First select the object and background</source>
        <translation>Sélectionnez d&apos;abord l&apos;objet et l&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Opacity background</source>
        <translation>Opacité de l&apos;arrière-plan</translation>
    </message>
    <message>
        <source>(on preview)</source>
        <translation>(dans l&apos;aperçu)</translation>
    </message>
    <message>
        <source>Choose brush:</source>
        <translation>Choisir le pinceau :</translation>
    </message>
    <message>
        <source>Foreground</source>
        <translation>Premier plan</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Arrière-plan</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Gomme</translation>
    </message>
    <message>
        <source>Brush size</source>
        <translation>Taille du pinceau</translation>
    </message>
    <message>
        <source>Edge smooth</source>
        <translation>Adoucir les bords</translation>
    </message>
    <message>
        <source>Brush smooth</source>
        <translation>Douceur du pinceau</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>Extend</source>
        <translation>Étendre</translation>
    </message>
    <message>
        <source>Adapting colors to the background</source>
        <translation>Adapter les couleurs à l&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Select an image for the background</source>
        <translation>Choisir une image d&apos;arrière-plan</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Save with transparent background</source>
        <translation>Enregistrer avec un arrière-plan transparent</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Foreground extraction: step 1 of 3</source>
        <translation>Détourage : étape 1 sur 3</translation>
    </message>
    <message>
        <source>Foreground extraction: step 2 of 3</source>
        <translation>Détourage : étape 2 sur 3</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>The image is empty</source>
        <translation>L&apos;image est vide</translation>
    </message>
    <message>
        <source>Foreground extraction: step 3 of 3</source>
        <translation>Détourage : étape 3 sur 3</translation>
    </message>
    <message>
        <source>Specify the object and background using the brush.</source>
        <translation>Indiquez l&apos;objet et l&apos;arrière-plan au pinceau.</translation>
    </message>
    <message>
        <source>Specify the background with the brush.</source>
        <translation>Indiquez l&apos;arrière-plan au pinceau.</translation>
    </message>
    <message>
        <source>Specify the object with the brush.</source>
        <translation>Indiquez l&apos;objet au pinceau.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Skip this step</source>
        <translation>Passer cette étape</translation>
    </message>
    <message>
        <source>After canceling, all changes will be discarded. Continue?</source>
        <translation>Après l&apos;annulation, toutes les modifications seront perdues. Continuer ?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Correct the borders of the object and the background manually (if necessary).</source>
        <translation>Corrigez manuellement les bords de l&apos;objet et de l&apos;arrière-plan (si nécessaire).</translation>
    </message>
    <message>
        <source>Select an image for the background from the catalog or upload your own file.</source>
        <translation>Choisissez une image d&apos;arrière-plan dans le catalogue ou chargez votre propre fichier.</translation>
    </message>
    <message>
        <source>Select a new background. You can change the size and position of the object.</source>
        <translation>Choisissez un nouvel arrière-plan. Vous pouvez modifier la taille et la position de l&apos;objet.</translation>
    </message>
    <message>
        <source>Drag the brush inside the object along the border with the background.</source>
        <translation>Passez le pinceau à l&apos;intérieur de l&apos;objet, le long de sa limite avec l&apos;arrière-plan.</translation>
    </message>
    <message>
        <source>Drag a brush around the background around the selected object.</source>
        <translation>Passez le pinceau sur l&apos;arrière-plan autour de l&apos;objet sélectionné.</translation>
    </message>
    <message>
        <source>Erase unnecessary strokes.</source>
        <translation>Effacez les traits superflus.</translation>
    </message>
    <message>
        <source>Click &quot;Next&quot; and fix the shortcomings</source>
        <translation>Cliquez sur « Suivant » et corrigez les défauts</translation>
    </message>
    <message>
        <source>Choose the &quot;Background&quot; brush.</source>
        <translation>Choisissez le pinceau « Arrière-plan ».</translation>
    </message>
    <message>
        <source>Choose the &quot;Foreground&quot; brush.</source>
        <translation>Choisissez le pinceau « Premier plan ».</translation>
    </message>
    <message>
        <source>Can&apos;t load image </source>
        <translation>Impossible de charger l&apos;image </translation>
    </message>
    <message>
        <source>All images</source>
        <translation>Toutes les images</translation>
    </message>
    <message>
        <source>Open image</source>
        <translation>Ouvrir une image</translation>
    </message>
    <message>
        <source>Save image</source>
        <translation>Enregistrer l&apos;image</translation>
    </message>
    <message>
        <source>Can&apos;t save image by this path: </source>
        <translation>Impossible d&apos;enregistrer l&apos;image à cet emplacement : </translation>
    </message>
</context>
<context>
    <name>GLWidget</name>
    <message>
        <source>Before</source>
        <translation>Avant</translation>
    </message>
    <message>
        <source>After</source>
        <translation>Après</translation>
    </message>
</context>
<context>
    <name>GeometryWidget</name>
    <message>
        <source>Geometry</source>
        <translation>Géométrie</translation>
    </message>
    <message>
        <source>Distortion</source>
        <translation>Distorsion</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Verticale</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontale</translation>
    </message>
    <message>
        <source>Aspect</source>
        <translation>Rapport</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Flip canvas</source>
        <translation>Retourner le canevas</translation>
    </message>
    <message>
        <source>horizontal</source>
        <translation>horizontalement</translation>
    </message>
    <message>
        <source>vertical</source>
        <translation>verticalement</translation>
    </message>
    <message>
        <source>Constrain crop</source>
        <translation>Recadrage automatique</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Afficher la grille</translation>
    </message>
</context>
<context>
    <name>GlamourWidget</name>
    <message>
        <source>Soft skin</source>
        <translation>Peau douce</translation>
    </message>
    <message>
        <source>Bright eyes</source>
        <translation>Yeux lumineux</translation>
    </message>
    <message>
        <source>Natural</source>
        <translation>Naturel</translation>
    </message>
    <message>
        <source>Warm glow</source>
        <translation>Éclat chaleureux</translation>
    </message>
    <message>
        <source>Defined features</source>
        <translation>Traits définis</translation>
    </message>
    <message>
        <source>Evening</source>
        <translation>Soirée</translation>
    </message>
    <message>
        <source>Skin</source>
        <translation>Peau</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Wrinkles</source>
        <translation>Rides</translation>
    </message>
    <message>
        <source>Redness</source>
        <translation>Rougeurs</translation>
    </message>
    <message>
        <source>Glare</source>
        <translation>Brillance</translation>
    </message>
    <message>
        <source>Lighting</source>
        <translation>Éclairage</translation>
    </message>
    <message>
        <source>Skin tone</source>
        <translation>Teint</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>Eyes</source>
        <translation>Yeux</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Netteté</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Shadows</source>
        <translation>Ombres</translation>
    </message>
    <message>
        <source>Brows</source>
        <translation>Sourcils</translation>
    </message>
    <message>
        <source>Lips</source>
        <translation>Lèvres</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Teinte</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Teeth</source>
        <translation>Dents</translation>
    </message>
    <message>
        <source>Whiteness</source>
        <translation>Blancheur</translation>
    </message>
    <message>
        <source>Processing all faces</source>
        <translation>Traiter tous les visages</translation>
    </message>
    <message>
        <source>Select the face to be processed by mouse click</source>
        <translation>Cliquez sur le visage à traiter</translation>
    </message>
    <message>
        <source>Add preset</source>
        <translation>Ajouter un préréglage</translation>
    </message>
    <message>
        <source>Choose preset</source>
        <translation>Choisir un préréglage</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>Configure manually</source>
        <translation>Régler manuellement</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Tout réinitialiser</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Perfect portrait</source>
        <translation>Portrait parfait</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Face not found</source>
        <translation>Aucun visage trouvé</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Save effect</source>
        <translation>Enregistrer l&apos;effet</translation>
    </message>
    <message>
        <source>The name must be entered</source>
        <translation>Vous devez saisir un nom</translation>
    </message>
    <message>
        <source>The portrait preset could not be saved:
%1</source>
        <translation>Impossible d&apos;enregistrer le préréglage de portrait :
%1</translation>
    </message>
</context>
<context>
    <name>GmicThread</name>
    <message>
        <source>Not enough memory to complete the operation.</source>
        <translation>Mémoire insuffisante pour terminer l&apos;opération.</translation>
    </message>
    <message>
        <source>The operation could not be completed.</source>
        <translation>L&apos;opération n&apos;a pas pu être terminée.</translation>
    </message>
</context>
<context>
    <name>GrainWidget</name>
    <message>
        <source>Grain</source>
        <translation>Grain</translation>
    </message>
    <message>
        <source>Strength</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Grain effect in:</source>
        <translation>Effet de grain dans :</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Sombre</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Lumière</translation>
    </message>
</context>
<context>
    <name>Header</name>
    <message>
        <source>Open a video tutorial on the site</source>
        <translation>Ouvrir un tutoriel vidéo sur le site</translation>
    </message>
</context>
<context>
    <name>HistogramWidget</name>
    <message>
        <source>Channel:</source>
        <translation>Canal :</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Colors</source>
        <translation>Couleurs</translation>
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
        <translation> Mo</translation>
    </message>
    <message>
        <source> KB</source>
        <translation> Ko</translation>
    </message>
</context>
<context>
    <name>Label</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Can&apos;t load sticker: </source>
        <translation>Impossible de charger l&apos;autocollant : </translation>
    </message>
</context>
<context>
    <name>LabelPreset</name>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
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
        <translation>Impossible d&apos;ouvrir :</translation>
    </message>
    <message>
        <source>Json is empty:</source>
        <translation>JSON vide :</translation>
    </message>
</context>
<context>
    <name>LabelWidget</name>
    <message>
        <source>Save label preset</source>
        <translation>Enregistrer le style de texte</translation>
    </message>
    <message>
        <source>Label</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Opac.</source>
        <translation>Opac.</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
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
        <translation>Ouvrir une image</translation>
    </message>
    <message>
        <source>Image Files (*.png *.jpg *.jpeg)</source>
        <translation>Fichiers d&apos;image (*.png *.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Can&apos;t load image: </source>
        <translation>Impossible de charger l&apos;image : </translation>
    </message>
    <message>
        <source>Image has been reduced</source>
        <translation>L&apos;image a été réduite</translation>
    </message>
    <message>
        <source>Can&apos;t save sticker: </source>
        <translation>Impossible d&apos;enregistrer l&apos;autocollant : </translation>
    </message>
    <message>
        <source>Standard textures cannot be deleted</source>
        <translation>Les textures standard ne peuvent pas être supprimées</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this sticker?</source>
        <translation>Voulez-vous vraiment supprimer cet autocollant ?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Add text</source>
        <translation>Ajouter du texte</translation>
    </message>
    <message>
        <source>Stickers</source>
        <translation>Autocollants</translation>
    </message>
    <message>
        <source>Delete layer</source>
        <translation>Supprimer le calque</translation>
    </message>
    <message>
        <source>Add your sticker</source>
        <translation>Ajouter votre autocollant</translation>
    </message>
    <message>
        <source>Ostrel text styles for your photos!</source>
        <translation>Styles de texte Ostrel pour vos photos !</translation>
    </message>
    <message>
        <source>Over 30 retro style stickers!</source>
        <translation>Plus de 30 autocollants au style rétro !</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Obtenir</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Choose preset</source>
        <translation>Choisir un préréglage</translation>
    </message>
    <message>
        <source>Configure manually</source>
        <translation>Régler manuellement</translation>
    </message>
    <message>
        <source>Manual text settings</source>
        <translation>Réglages manuels du texte</translation>
    </message>
    <message>
        <source>English only</source>
        <translation>Anglais uniquement</translation>
    </message>
    <message>
        <source>Hide fonts that do not support English characters</source>
        <translation>Masquer les polices qui ne prennent pas en charge les caractères anglais</translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Tout réinitialiser</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Police</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Outline</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Shadow</source>
        <translation>Ombre</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>Softness</source>
        <translation>Douceur</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Décalage</translation>
    </message>
</context>
<context>
    <name>LoadingDialog</name>
    <message>
        <source>Processing...</source>
        <translation>Traitement...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>LutWidget</name>
    <message>
        <source>Reset all</source>
        <translation>Tout réinitialiser</translation>
    </message>
    <message>
        <source>Ready-made presets to correct color problems in old photos</source>
        <translation>Des préréglages prêts à corriger les défauts de couleur des photos anciennes</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Obtenir</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Effect strength</source>
        <translation>Intensité de l&apos;effet</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>LUT 3D</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Can&apos;t load LUT </source>
        <translation>Impossible de charger la LUT </translation>
    </message>
    <message>
        <source>Open LUT</source>
        <translation>Ouvrir une LUT</translation>
    </message>
    <message>
        <source>/luts</source>
        <translation>/luts</translation>
    </message>
    <message>
        <source>Convert luts</source>
        <translation>Convertir les LUT</translation>
    </message>
    <message>
        <source>Open LUT...</source>
        <translation>Ouvrir une LUT...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>The scanner module cannot be started.</source>
        <translation>Le module de numérisation ne peut pas être démarré.</translation>
    </message>
    <message>
        <source>Corvanne</source>
        <translation>Corvanne</translation>
    </message>
    <message>
        <source>Converting photos to color...</source>
        <translation>Mise en couleur des photos...</translation>
    </message>
    <message>
        <source>Restoring...</source>
        <translation>Restauration...</translation>
    </message>
    <message>
        <source>The processing module is not installed: %1</source>
        <translation>Le module de traitement n&apos;est pas installé : %1</translation>
    </message>
    <message>
        <source>The model file of the processing module is missing: %1</source>
        <translation>Le fichier de modèle du module de traitement est introuvable : %1</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Coloriser</translation>
    </message>
    <message>
        <source>The photo could not be colorized.</source>
        <translation>La photo n&apos;a pas pu être colorisée.</translation>
    </message>
    <message>
        <source>If the result of turning a black-and-white photo into a color one does not completely suit you, then you can modify the picture manually.</source>
        <translation>Si le résultat de la mise en couleur de la photo noir et blanc ne vous convient pas tout à fait, vous pouvez retoucher l&apos;image manuellement.</translation>
    </message>
    <message>
        <source>Modify manually</source>
        <translation>Retoucher manuellement</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>The photo could not be restored.</source>
        <translation>La photo n&apos;a pas pu être restaurée.</translation>
    </message>
    <message>
        <source>Rotate 90° right</source>
        <translation>Pivoter de 90° à droite</translation>
    </message>
    <message>
        <source>Rotate 90° left</source>
        <translation>Pivoter de 90° à gauche</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Close current image</source>
        <translation>Fermer l&apos;image actuelle</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Save effect</source>
        <translation>Enregistrer l&apos;effet</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>The name must be entered</source>
        <translation>Vous devez saisir un nom</translation>
    </message>
    <message>
        <source>The effect could not be saved:
%1</source>
        <translation>Impossible d&apos;enregistrer l&apos;effet :
%1</translation>
    </message>
    <message>
        <source>Open photo</source>
        <translation>Ouvrir une photo</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Enregistrer...</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Enregistrer sous</translation>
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
        <translation>Redimensionner et enregistrer...</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Numériser</translation>
    </message>
    <message>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <source>Set as wallpaper</source>
        <translation>Définir comme fond d&apos;écran</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Return to original</source>
        <translation>Revenir à l&apos;original</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Crop and rotate</source>
        <translation>Recadrer et pivoter</translation>
    </message>
    <message>
        <source>90 ° to the right</source>
        <translation>90° vers la droite</translation>
    </message>
    <message>
        <source>90 ° to the left</source>
        <translation>90° vers la gauche</translation>
    </message>
    <message>
        <source>180 ° to the right</source>
        <translation>180° vers la droite</translation>
    </message>
    <message>
        <source>Distortion correction</source>
        <translation>Correction de la distorsion</translation>
    </message>
    <message>
        <source>Foreground extraction</source>
        <translation>Détourage</translation>
    </message>
    <message>
        <source>Insert Picture</source>
        <translation>Insérer une image</translation>
    </message>
    <message>
        <source>Vignetting</source>
        <translation>Vignettage</translation>
    </message>
    <message>
        <source>3D LUT</source>
        <translation>LUT 3D</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Réduction du bruit</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Courbes</translation>
    </message>
    <message>
        <source>Effects</source>
        <comment>name</comment>
        <translation>Effets</translation>
    </message>
    <message>
        <source>Add label</source>
        <translation>Ajouter un texte</translation>
    </message>
    <message>
        <source>Add sticker</source>
        <translation>Ajouter un autocollant</translation>
    </message>
    <message>
        <source>Glamour</source>
        <translation>Glamour</translation>
    </message>
    <message>
        <source>Face plastic</source>
        <translation>Remodelage du visage</translation>
    </message>
    <message>
        <source>Healing brush</source>
        <translation>Correcteur</translation>
    </message>
    <message>
        <source>Red eyes correction</source>
        <translation>Correction des yeux rouges</translation>
    </message>
    <message>
        <source>Stamp (removing objects)</source>
        <translation>Tampon (suppression d&apos;objets)</translation>
    </message>
    <message>
        <source>Patch</source>
        <translation>Pièce</translation>
    </message>
    <message>
        <source>Coloring</source>
        <translation>Coloriage</translation>
    </message>
    <message>
        <source>Adjustment brush</source>
        <translation>Pinceau de retouche</translation>
    </message>
    <message>
        <source>Linear gradient</source>
        <translation>Dégradé linéaire</translation>
    </message>
    <message>
        <source>Radial filter</source>
        <translation>Filtre radial</translation>
    </message>
    <message>
        <source>Sunrays</source>
        <translation>Rayons de soleil</translation>
    </message>
    <message>
        <source>Tone mapping</source>
        <translation>Mappage des tons</translation>
    </message>
    <message>
        <source>Film grain</source>
        <translation>Grain argentique</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Zoom avant</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Zoom arrière</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Ajuster</translation>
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
        <translation>Maximale</translation>
    </message>
    <message>
        <source>Optimum</source>
        <translation>Optimale</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Low (for slow system)</source>
        <translation>Basse (ordinateur lent)</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Utiliser le GPU</translation>
    </message>
    <message>
        <source>Online tutorial</source>
        <translation>Tutoriel en ligne</translation>
    </message>
    <message>
        <source>Undergo training</source>
        <translation>Suivre la formation</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>Exemples</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Site web</translation>
    </message>
    <message>
        <source>YouTube tutorials</source>
        <translation>Tutoriels YouTube</translation>
    </message>
    <message>
        <source>Check update</source>
        <translation>Rechercher une mise à jour</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistance</translation>
    </message>
    <message>
        <source>Suggest a new feature</source>
        <translation>Proposer une nouvelle fonction</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Recent photo</source>
        <translation>Photos récentes</translation>
    </message>
    <message>
        <source>Fast export</source>
        <translation>Export rapide</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>Rotate image</source>
        <translation>Faire pivoter l&apos;image</translation>
    </message>
    <message>
        <source>Retouch</source>
        <translation>Retouche</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effets</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Colorize quality</source>
        <translation>Qualité de la colorisation</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Learning Articles</source>
        <translation>Articles pratiques</translation>
    </message>
    <message>
        <source>Reset all changes?</source>
        <translation>Annuler toutes les modifications ?</translation>
    </message>
    <message>
        <source>Interface language changed. Restart the software to apply changes.</source>
        <translation>La langue de l&apos;interface a été modifiée. Redémarrez le logiciel pour appliquer la modification.</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>All images</source>
        <translation>Toutes les images</translation>
    </message>
    <message>
        <source>RAW</source>
        <translation>RAW</translation>
    </message>
    <message>
        <source>All formats</source>
        <translation>Tous les formats</translation>
    </message>
    <message>
        <source>Open image</source>
        <translation>Ouvrir une image</translation>
    </message>
    <message>
        <source>Can&apos;t load file: </source>
        <translation>Impossible de charger le fichier : </translation>
    </message>
    <message>
        <source>You have already worked with this photo.
Continue editing?
</source>
        <translation>Vous avez déjà travaillé sur cette photo.
Reprendre la retouche ?
</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>The LUT file of the saved edits is missing:
%1
The other edits were restored.</source>
        <translation>Le fichier LUT des retouches enregistrées est introuvable :
%1
Les autres retouches ont été restaurées.</translation>
    </message>
    <message>
        <source>The image was reduced due to system limitations.</source>
        <translation>L&apos;image a été réduite en raison des limites du système.</translation>
    </message>
    <message>
        <source>spot removal</source>
        <translation>suppression des taches</translation>
    </message>
    <message>
        <source>adjustment brush</source>
        <translation>pinceau de retouche</translation>
    </message>
    <message>
        <source>graduated filter</source>
        <translation>filtre gradué</translation>
    </message>
    <message>
        <source>radial filter</source>
        <translation>filtre radial</translation>
    </message>
    <message>
        <source>red eyes correction filter</source>
        <translation>correction des yeux rouges</translation>
    </message>
    <message>
        <source>healing brush</source>
        <translation>correcteur</translation>
    </message>
    <message>
        <source>patch</source>
        <translation>pièce</translation>
    </message>
    <message>
        <source>perfect portrait</source>
        <translation>portrait parfait</translation>
    </message>
    <message>
        <source>Previously, you used the following functions: </source>
        <translation>Vous avez utilisé les fonctions suivantes : </translation>
    </message>
    <message>
        <source>. Cancel them will be impossible. Continue?</source>
        <translation>. Il ne sera plus possible de les annuler. Continuer ?</translation>
    </message>
    <message>
        <source>Clear recent file list</source>
        <translation>Effacer la liste des fichiers récents</translation>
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
        <translation>Enregistrer l&apos;image</translation>
    </message>
    <message>
        <source> already exists. Do you want to replace it?</source>
        <translation> existe déjà. Voulez-vous le remplacer ?</translation>
    </message>
    <message>
        <source>Can&apos;t save image by this path: </source>
        <translation>Impossible d&apos;enregistrer l&apos;image à cet emplacement : </translation>
    </message>
    <message>
        <source>The file was successfully saved. Open the folder with the file?</source>
        <translation>Le fichier a été enregistré. Ouvrir le dossier qui le contient ?</translation>
    </message>
    <message>
        <source>The files was successfully saved. Open the folder with the files?</source>
        <translation>Les fichiers ont été enregistrés. Ouvrir le dossier qui les contient ?</translation>
    </message>
    <message>
        <source>Graduated filter</source>
        <translation>Filtre gradué</translation>
    </message>
    <message>
        <source>Select a category of effects.</source>
        <translation>Choisissez une catégorie d&apos;effets.</translation>
    </message>
    <message>
        <source>Setting the wallpaper is not supported on this desktop.</source>
        <translation>La définition du fond d&apos;écran n&apos;est pas prise en charge sur ce bureau.</translation>
    </message>
    <message>
        <source>Can&apos;t set the image as wallpaper.</source>
        <translation>Impossible de définir l&apos;image comme fond d&apos;écran.</translation>
    </message>
    <message>
        <source>Is the photo displayed correctly?
</source>
        <translation>La photo est-elle affichée correctement ?
</translation>
    </message>
    <message>
        <source>Acceleration of the program</source>
        <translation>Accélération du logiciel</translation>
    </message>
    <message>
        <source>Yes, correct</source>
        <translation>Oui, correctement</translation>
    </message>
    <message>
        <source>Not correct</source>
        <translation>Non, incorrectement</translation>
    </message>
    <message>
        <source>Press Space for navigating.</source>
        <translation>Appuyez sur Espace pour naviguer.</translation>
    </message>
    <message>
        <source>Select a fragment of the image for detailed viewing.</source>
        <translation>Sélectionnez une partie de l&apos;image pour la voir en détail.</translation>
    </message>
    <message>
        <source>colorize-photo.php</source>
        <translation>colorize-photo.php</translation>
    </message>
    <message>
        <source>How to manually adjust the coloring of black and white photos? Watch the video.</source>
        <translation>Comment ajuster à la main la colorisation des photos en noir et blanc ? Regardez la vidéo.</translation>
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
        <translation>Superposer une image depuis un fichier</translation>
    </message>
    <message>
        <source>Add clipart from catalog</source>
        <translation>Ajouter un clipart du catalogue</translation>
    </message>
    <message>
        <source>add-clipart-to-photo.php</source>
        <translation>add-clipart-to-photo.php</translation>
    </message>
    <message>
        <source>Foreground Extraction</source>
        <translation>Détourage</translation>
    </message>
    <message>
        <source>%1 (waits until the previous photo stops decoding)</source>
        <translation>%1 (attend que la photo précédente ait fini de se décoder)</translation>
    </message>
    <message>
        <source>Can&apos;t save image, the disk is full: </source>
        <translation>Impossible d&apos;enregistrer l&apos;image, le disque est plein : </translation>
    </message>
</context>
<context>
    <name>MediaInfoDialog</name>
    <message>
        <source>How do I replace the background in a photo?</source>
        <translation>Comment remplacer l&apos;arrière-plan d&apos;une photo ?</translation>
    </message>
    <message>
        <source>Select the</source>
        <translation>Choisissez le pinceau</translation>
    </message>
    <message>
        <source>&quot;object&quot; brush and swipe inside the object that you want to leave.</source>
        <translation>« objet » et passez-le à l&apos;intérieur de l&apos;objet à conserver.</translation>
    </message>
    <message>
        <source>&quot;background&quot; brush and make some strokes on the background that you want to replace.</source>
        <translation>« arrière-plan » et tracez quelques traits sur l&apos;arrière-plan à remplacer.</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Ne plus afficher</translation>
    </message>
    <message>
        <source>Tutorial</source>
        <translation>Tutoriel</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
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
        <translation>Colorisez une photo en 1 clic</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Videotutorial</source>
        <translation>Tutoriel vidéo</translation>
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
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Improvements</source>
        <translation>Améliorations</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Outils</translation>
    </message>
    <message>
        <source>Retouch</source>
        <translation>Retouche</translation>
    </message>
    <message>
        <source>Effects</source>
        <translation>Effets</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Plugins</source>
        <translation>Extensions</translation>
    </message>
    <message>
        <source>Colorize</source>
        <translation>Coloriser</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Numériser</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Traitement par lots</translation>
    </message>
</context>
<context>
    <name>NewsDialog</name>
    <message>
        <source>Vek Software news</source>
        <translation>Actualités de Vek Software</translation>
    </message>
    <message>
        <source>Watch for new products and promotions </source>
        <translation>Suivez nos nouveautés et nos promotions </translation>
    </message>
    <message>
        <source>Close </source>
        <translation>Fermer </translation>
    </message>
</context>
<context>
    <name>NewsDialogClassic</name>
    <message>
        <source>Vek Software news</source>
        <translation>Actualités de Vek Software</translation>
    </message>
    <message>
        <source>Watch for new products and promotions</source>
        <translation>Suivez nos nouveautés et nos promotions</translation>
    </message>
    <message>
        <source>Read more...</source>
        <translation>En savoir plus...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>PatchWidget</name>
    <message>
        <source>Patch</source>
        <translation>Pièce</translation>
    </message>
    <message>
        <source>Circle the object with the mouse, and then
move the selection to the place
which you want to replace the object with.</source>
        <translation>Entourez l&apos;objet avec la souris, puis
déplacez la sélection vers la zone
par laquelle vous voulez remplacer l&apos;objet.</translation>
    </message>
</context>
<context>
    <name>PixelInfoWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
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
        <translation>Catalogue des extensions</translation>
    </message>
    <message>
        <source>Checking connection</source>
        <translation>Vérification de la connexion</translation>
    </message>
    <message>
        <source>Failed to load program extension data. To view available extensions, go to the site.</source>
        <translation>Impossible de charger les données des extensions. Pour voir les extensions disponibles, rendez-vous sur le site.</translation>
    </message>
    <message>
        <source>Your extensions</source>
        <translation>Vos extensions</translation>
    </message>
    <message>
        <source>      Open</source>
        <translation>      Ouvrir</translation>
    </message>
    <message>
        <source>Available for purchase</source>
        <translation>Disponibles à l&apos;achat</translation>
    </message>
    <message>
        <source>      Buy</source>
        <translation>      Acheter</translation>
    </message>
    <message>
        <source>Novelty</source>
        <translation>Nouveauté</translation>
    </message>
</context>
<context>
    <name>PopupWidget</name>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Ne plus afficher</translation>
    </message>
</context>
<context>
    <name>PreferencesWidget</name>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Utiliser le GPU</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Show in catalog</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Remove from disk</source>
        <translation>Supprimer du disque</translation>
    </message>
    <message>
        <source>Move &quot;%1&quot; to the trash?</source>
        <translation>Placer « %1 » dans la corbeille ?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>The file could not be moved to the trash:
%1</source>
        <translation>Impossible de placer le fichier dans la corbeille :
%1</translation>
    </message>
    <message>
        <source>The file manager could not be started for:
%1</source>
        <translation>Le gestionnaire de fichiers n&apos;a pas pu être lancé pour :
%1</translation>
    </message>
    <message>
        <source>The file is no longer on disk:
%1</source>
        <translation>Le fichier n&apos;est plus sur le disque :
%1</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Please wait ... Processing is in progress.</source>
        <translation>Veuillez patienter... Traitement en cours.</translation>
    </message>
</context>
<context>
    <name>QualityColorizeWidget</name>
    <message>
        <source>Photo coloring</source>
        <translation>Colorisation de la photo</translation>
    </message>
    <message>
        <source>Move the slider to the right for high quality coloring</source>
        <translation>Déplacez le curseur vers la droite pour une colorisation de haute qualité</translation>
    </message>
    <message>
        <source>Render factor</source>
        <translation>Facteur de rendu</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Tout réinitialiser</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>RawPresetWidget</name>
    <message>
        <source>Choose RAW profile</source>
        <translation>Choisir un profil RAW</translation>
    </message>
    <message>
        <source>Processing photo in RAW format</source>
        <translation>Traitement de la photo au format RAW</translation>
    </message>
    <message>
        <source>Choose one of the this profiles</source>
        <translation>Choisissez l&apos;un de ces profils</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Taille : </translation>
    </message>
    <message>
        <source>Date: </source>
        <translation>Date : </translation>
    </message>
</context>
<context>
    <name>RedEyesWidget</name>
    <message>
        <source>Red eyes corrector</source>
        <translation>Correcteur des yeux rouges</translation>
    </message>
    <message>
        <source>Set the brush size a little more than the pupil and click in the center of each pupil.</source>
        <translation>Réglez la taille du pinceau un peu au-dessus de celle de la pupille et cliquez au centre de chaque pupille.</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
</context>
<context>
    <name>ResizeDialog</name>
    <message>
        <source>Further processing</source>
        <translation>Traitement ultérieur</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Impression</translation>
    </message>
    <message>
        <source>Viewing on the FHD monitor</source>
        <translation>Affichage sur écran Full HD</translation>
    </message>
    <message>
        <source>Viewing on the HQD monitor</source>
        <translation>Affichage sur écran QHD</translation>
    </message>
    <message>
        <source>Viewing on the 4k monitor</source>
        <translation>Affichage sur écran 4K</translation>
    </message>
    <message>
        <source>Social networks</source>
        <translation>Réseaux sociaux</translation>
    </message>
    <message>
        <source>Resize and save...</source>
        <translation>Redimensionner et enregistrer...</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimètres</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimètres</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pouces</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Pourcentage</translation>
    </message>
    <message>
        <source>Nearest</source>
        <translation>Plus proche voisin</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linéaire</translation>
    </message>
    <message>
        <source>Bicubic</source>
        <translation>Bicubique</translation>
    </message>
    <message>
        <source>Lanczos</source>
        <translation>Lanczos</translation>
    </message>
    <message>
        <source>Not to apply</source>
        <translation>Ne pas appliquer</translation>
    </message>
    <message>
        <source>Small increase</source>
        <translation>Légère augmentation</translation>
    </message>
    <message>
        <source>Medium increase</source>
        <translation>Augmentation moyenne</translation>
    </message>
    <message>
        <source>Strong increase</source>
        <translation>Forte augmentation</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Save for</source>
        <translation>Enregistrer pour</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation>PPP</translation>
    </message>
    <message>
        <source>Interpolation</source>
        <translation>Interpolation</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Netteté</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>Personnalisé...</translation>
    </message>
</context>
<context>
    <name>RetouchPanel</name>
    <message>
        <source>Reset all</source>
        <translation>Tout réinitialiser</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>RetouchWidget</name>
    <message>
        <source>Remove small defects</source>
        <translation>Supprimer les petits défauts</translation>
    </message>
    <message>
        <source>Removing unwanted objects</source>
        <translation>Suppression d&apos;objets indésirables</translation>
    </message>
    <message>
        <source>Image fragments processing</source>
        <translation>Traitement de zones de l&apos;image</translation>
    </message>
    <message>
        <source>Improvement of landscape photos</source>
        <translation>Amélioration des photos de paysage</translation>
    </message>
    <message>
        <source>Creating an accent on the object</source>
        <translation>Mise en valeur d&apos;un sujet</translation>
    </message>
    <message>
        <source>Automatic face retouching</source>
        <translation>Retouche automatique des visages</translation>
    </message>
    <message>
        <source>Red-eye reduction</source>
        <translation>Réduction des yeux rouges</translation>
    </message>
    <message>
        <source>Correction of shape and facial features</source>
        <translation>Correction de la forme et des traits du visage</translation>
    </message>
    <message>
        <source>Remove major defects</source>
        <translation>Supprimer les gros défauts</translation>
    </message>
    <message>
        <source>Manual colorization of black and white photos</source>
        <translation>Colorisation manuelle des photos noir et blanc</translation>
    </message>
    <message>
        <source>Perfect portrait</source>
        <translation>Portrait parfait</translation>
    </message>
    <message>
        <source>Face plastic</source>
        <translation>Remodelage du visage</translation>
    </message>
    <message>
        <source>Healing brush</source>
        <translation>Correcteur</translation>
    </message>
    <message>
        <source>Spot removal</source>
        <translation>Suppression des taches</translation>
    </message>
    <message>
        <source>Patch</source>
        <translation>Pièce</translation>
    </message>
    <message>
        <source>Coloring</source>
        <translation>Coloriage</translation>
    </message>
    <message>
        <source>Adjustment brush</source>
        <translation>Pinceau de retouche</translation>
    </message>
    <message>
        <source>Red eyes corrector</source>
        <translation>Correcteur des yeux rouges</translation>
    </message>
    <message>
        <source>Graduated filter</source>
        <translation>Filtre gradué</translation>
    </message>
    <message>
        <source>Radial filter</source>
        <translation>Filtre radial</translation>
    </message>
</context>
<context>
    <name>SaveDialog</name>
    <message>
        <source>Save image</source>
        <translation>Enregistrer l&apos;image</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualité</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Delete meta data</source>
        <translation>Supprimer les métadonnées</translation>
    </message>
    <message>
        <source>Delete EXIF</source>
        <translation>Supprimer les données EXIF</translation>
    </message>
    <message>
        <source>Delete GPS</source>
        <translation>Supprimer les données GPS</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Auteur</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Commentaire</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Calculating...</source>
        <translation>Calcul en cours...</translation>
    </message>
</context>
<context>
    <name>SearchDummy</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Try</source>
        <translation>Essayez</translation>
    </message>
</context>
<context>
    <name>SearchWidget</name>
    <message>
        <source>Enter text to find the function you need</source>
        <translation>Saisissez un texte pour trouver la fonction voulue</translation>
    </message>
    <message>
        <source>What do you want to do?</source>
        <translation>Que voulez-vous faire ?</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Can&apos;t open search map</source>
        <translation>Impossible d&apos;ouvrir la table de recherche</translation>
    </message>
    <message>
        <source>Json is empty (search map)</source>
        <translation>JSON vide (table de recherche)</translation>
    </message>
    <message>
        <source>Try</source>
        <translation>Essayez</translation>
    </message>
    <message>
        <source>Last search</source>
        <translation>Dernière recherche</translation>
    </message>
</context>
<context>
    <name>SearchWidgetDummy</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Not found...</source>
        <translation>Aucun résultat...</translation>
    </message>
    <message>
        <source>Suggest a new feature</source>
        <translation>Proposer une nouvelle fonction</translation>
    </message>
</context>
<context>
    <name>SharpnessWidget</name>
    <message>
        <source>Select another region</source>
        <translation>Choisir une autre zone</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <translation>Netteté</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Rayon</translation>
    </message>
    <message>
        <source>Treshold</source>
        <translation>Seuil</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
</context>
<context>
    <name>SkinTonePickerWidget</name>
    <message>
        <source>Lightning and color balance:</source>
        <translation>Éclairage et balance des couleurs :</translation>
    </message>
</context>
<context>
    <name>SocialDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Do you like news and gifts?</source>
        <translation>Vous aimez les nouveautés et les cadeaux ?</translation>
    </message>
    <message>
        <source>Want to be the first to learn about new versions of programs for processing photos and videos,
watch useful video lessons and participate in contests with valuable prizes?</source>
        <translation>Vous voulez découvrir en avant-première les nouvelles versions de nos logiciels photo et vidéo,
regarder des tutoriels vidéo utiles et participer à des concours avec de beaux prix ?</translation>
    </message>
    <message>
        <source>Then join our groups right now!</source>
        <translation>Alors rejoignez nos groupes dès maintenant !</translation>
    </message>
    <message>
        <source>Our group Vkontakte</source>
        <translation>Notre groupe VKontakte</translation>
    </message>
    <message>
        <source>Our channel on YouTube</source>
        <translation>Notre chaîne YouTube</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Rejoindre</translation>
    </message>
    <message>
        <source>Subscribe</source>
        <translation>S&apos;abonner</translation>
    </message>
    <message>
        <source>Thanks, no</source>
        <translation>Non merci</translation>
    </message>
</context>
<context>
    <name>SocialPoll</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Remind me later</source>
        <translation>Me le rappeler plus tard</translation>
    </message>
    <message>
        <source>Do you like the program Corvanne?</source>
        <translation>Aimez-vous le logiciel Corvanne ?</translation>
    </message>
</context>
<context>
    <name>Splash</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
</context>
<context>
    <name>SpotRemoval</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Not enough memory to complete the operation.</source>
        <translation>Mémoire insuffisante pour terminer l&apos;opération.</translation>
    </message>
</context>
<context>
    <name>SpotRemovalWidget</name>
    <message>
        <source>Spot removal</source>
        <translation>Suppression des taches</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Contour progressif</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Hide markers</source>
        <translation>Masquer les repères</translation>
    </message>
</context>
<context>
    <name>StartupTutorialWidget</name>
    <message>
        <source>Read the program in tutorial mode in just 3 minutes.</source>
        <translation>Découvrez le programme en mode tutoriel en seulement 3 minutes.</translation>
    </message>
</context>
<context>
    <name>StartupWidget</name>
    <message>
        <source>Undergo training</source>
        <translation>Suivre la formation</translation>
    </message>
    <message>
        <source>Teaching mode for familiarization with the program in just 8 steps!</source>
        <translation>Mode découverte : apprenez à utiliser le logiciel en seulement 8 étapes !</translation>
    </message>
    <message>
        <source>Teaching mode in just 8 steps!</source>
        <translation>Mode découverte en 8 étapes seulement !</translation>
    </message>
</context>
<context>
    <name>StickerWidget</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Catalog of stickers</source>
        <translation>Catalogue d&apos;autocollants</translation>
    </message>
</context>
<context>
    <name>SunraysWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Move the rays through the photograph
holding the left mouse button</source>
        <translation>Déplacez les rayons sur la photo
en maintenant le bouton gauche de la souris</translation>
    </message>
    <message>
        <source>Sunrays</source>
        <translation>Rayons de soleil</translation>
    </message>
    <message>
        <source>Sun</source>
        <translation>Soleil</translation>
    </message>
    <message>
        <source>Overall</source>
        <translation>Ensemble</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Look</source>
        <translation>Aspect</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Longueur</translation>
    </message>
    <message>
        <source>Warmth</source>
        <translation>Chaleur</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Rayon</translation>
    </message>
    <message>
        <source>Glow amount</source>
        <translation>Intensité du halo</translation>
    </message>
    <message>
        <source>Glow radius</source>
        <translation>Rayon du halo</translation>
    </message>
    <message>
        <source>Penetration</source>
        <translation>Pénétration</translation>
    </message>
    <message>
        <source>Randomize</source>
        <translation>Aléatoire</translation>
    </message>
    <message>
        <source>Sunrays</source>
        <comment>name</comment>
        <translation>Rayons de soleil</translation>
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
        <translation>Produit</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Superposition</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Incrustation</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Obscurcir</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Éclaircir</translation>
    </message>
    <message>
        <source>Color dodge</source>
        <translation>Densité couleur -</translation>
    </message>
    <message>
        <source>Color burn</source>
        <translation>Densité couleur +</translation>
    </message>
    <message>
        <source>Hard light</source>
        <translation>Lumière crue</translation>
    </message>
    <message>
        <source>Soft light</source>
        <translation>Lumière tamisée</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Différence</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>Colored</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Highlight</source>
        <translation>Hautes lumières</translation>
    </message>
    <message>
        <source>Classic</source>
        <translation>Classique</translation>
    </message>
    <message>
        <source>Ostrel</source>
        <translation>Ostrel</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Autres</translation>
    </message>
    <message>
        <source>Reset all</source>
        <translation>Tout réinitialiser</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Tone mapping</source>
        <translation>Mappage des tons</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>Fusion</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Texture</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Catégorie</translation>
    </message>
</context>
<context>
    <name>ToolHeader</name>
    <message>
        <source>RETOUCH</source>
        <translation>RETOUCHE</translation>
    </message>
    <message>
        <source>TOOLS</source>
        <translation>OUTILS</translation>
    </message>
    <message>
        <source>TEXT AND FRAMES</source>
        <translation>TEXTE ET CADRES</translation>
    </message>
    <message>
        <source>EFFECTS</source>
        <translation>EFFETS</translation>
    </message>
</context>
<context>
    <name>TutorialPanel</name>
    <message>
        <source>Step</source>
        <translation>Étape</translation>
    </message>
    <message>
        <source>from 8</source>
        <translation>sur 8</translation>
    </message>
    <message>
        <source>Skip tutorial</source>
        <translation>Passer le tutoriel</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Congratulations!</source>
        <translation>Félicitations !</translation>
    </message>
    <message>
        <source>You have studied the possibilities of the program.
Start processing your photos!</source>
        <translation>Vous connaissez maintenant les possibilités du programme.
Commencez à retoucher vos photos !</translation>
    </message>
    <message>
        <source>BEGIN</source>
        <translation>COMMENCER</translation>
    </message>
    <message>
        <source>All the functions of the program are accessible through the tabs on the top panel</source>
        <translation>Toutes les fonctions du programme sont accessibles par les onglets du panneau supérieur</translation>
    </message>
    <message>
        <source>Tools and their settings are on the right.

For example, to make a photo lighter, move the slider &quot;Exposure&quot; a little to the right.</source>
        <translation>Les outils et leurs réglages se trouvent à droite.

Par exemple, pour éclaircir une photo, déplacez un peu le curseur « Exposition » vers la droite.</translation>
    </message>
    <message>
        <source>On the Tools tab you will find the most necessary tools for processing photos.</source>
        <translation>L&apos;onglet Outils réunit les outils les plus utiles pour retoucher les photos.</translation>
    </message>
    <message>
        <source>The Retouch tab provides functions for processing portraits, removing superfluous objects on a photo, and editing image fragments.</source>
        <translation>L&apos;onglet Retouche propose des fonctions pour retoucher les portraits, supprimer les objets superflus d&apos;une photo et modifier des zones de l&apos;image.</translation>
    </message>
    <message>
        <source>To easily find any desired tool, enter your query in the function search bar.</source>
        <translation>Pour trouver facilement un outil, saisissez votre recherche dans la barre de recherche des fonctions.</translation>
    </message>
    <message>
        <source>forgr</source>
        <translation>arrière-pl</translation>
    </message>
    <message>
        <source>To compare the processed photo with the original, press and hold the &quot;View original&quot; button.</source>
        <translation>Pour comparer la photo retouchée à l&apos;original, maintenez enfoncé le bouton « Voir l&apos;original ».</translation>
    </message>
    <message>
        <source>With these buttons you can undo or redo actions.</source>
        <translation>Ces boutons permettent d&apos;annuler ou de rétablir des actions.</translation>
    </message>
    <message>
        <source>Change the scale of the photo using these tools.</source>
        <translation>Modifiez l&apos;échelle de la photo avec ces outils.</translation>
    </message>
</context>
<context>
    <name>TutorialWidget</name>
    <message>
        <source>Open folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message>
        <source>Show video</source>
        <translation>Voir la vidéo</translation>
    </message>
</context>
<context>
    <name>UpdateWidget</name>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>State</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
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
        <translation>Une nouvelle version est disponible au téléchargement...</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Infos</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>Checking updates...</source>
        <translation>Recherche de mises à jour...</translation>
    </message>
    <message>
        <source>Failed to check for updates.</source>
        <translation>Impossible de rechercher les mises à jour.</translation>
    </message>
    <message>
        <source>You are using the latest version.</source>
        <translation>Vous utilisez la dernière version.</translation>
    </message>
    <message>
        <source>Download update</source>
        <translation>Télécharger la mise à jour</translation>
    </message>
</context>
<context>
    <name>UpdateWidget2</name>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>Failed to check for updates.</source>
        <translation>Impossible de rechercher les mises à jour.</translation>
    </message>
    <message>
        <source>You are using the latest version.</source>
        <translation>Vous utilisez la dernière version.</translation>
    </message>
</context>
<context>
    <name>UrlOpener</name>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>The address could not be opened:</source>
        <translation>Impossible d&apos;ouvrir l&apos;adresse :</translation>
    </message>
</context>
<context>
    <name>ViewControlPanel</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>View source</source>
        <translation>Afficher l&apos;original</translation>
    </message>
    <message>
        <source>Comparison mode</source>
        <translation>Mode comparaison</translation>
    </message>
    <message>
        <source>Previous file</source>
        <translation>Fichier précédent</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Show other photos from the folder</source>
        <translation>Afficher les autres photos du dossier</translation>
    </message>
    <message>
        <source>Next file</source>
        <translation>Fichier suivant</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Ajuster</translation>
    </message>
    <message>
        <source>Scale 100%</source>
        <translation>Échelle 100 %</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Hide panel with photo</source>
        <translation>Masquer le panneau des photos</translation>
    </message>
</context>
<context>
    <name>VignettingWidget</name>
    <message>
        <source>Vignetting</source>
        <translation>Vignettage</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Intensité</translation>
    </message>
    <message>
        <source>Midpoint</source>
        <translation>Point médian</translation>
    </message>
    <message>
        <source>Roundness</source>
        <translation>Arrondi</translation>
    </message>
    <message>
        <source>Feather</source>
        <translation>Contour progressif</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Hautes lumières</translation>
    </message>
</context>
<context>
    <name>YesNoDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogue</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>Ne plus afficher</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Non</translation>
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
        <translation>Visage</translation>
    </message>
    <message>
        <source>Chin</source>
        <translation>Menton</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Eyes</source>
        <translation>Yeux</translation>
    </message>
    <message>
        <source>Eye</source>
        <translation>Œil</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Nose</source>
        <translation>Nez</translation>
    </message>
    <message>
        <source>Lips</source>
        <translation>Lèvres</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Smile</source>
        <translation>Sourire</translation>
    </message>
    <message>
        <source>Brows</source>
        <translation>Sourcils</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>Épaisseur</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>Courbe</translation>
    </message>
    <message>
        <source>Processing all faces</source>
        <translation>Traiter tous les visages</translation>
    </message>
</context>
</TS>
