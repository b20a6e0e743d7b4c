/*
 * Declares the entities of the object model, with their attributes, relationships, delete rules
 * and indexes, and assigns them to three store configurations. `declareSchema` drives it: one
 * function per subject fills the same builder, the library first because the annotations,
 * documents and text notes hang below its `Note`. Modifiers such as `indexed`, `defaultValue` and
 * `readOnDemand` act on the attribute declared just before them, so the order of the chained calls
 * carries meaning. The names are keys that other code uses as strings, such as `recordName` and
 * `ownername` in the save planner, so a rename here has to be made there as well.
 */
#include "persistence/model/Schema.h"

#include "persistence/model/StoreConfiguration.h"

namespace persistence {

namespace {

using store::AttributeType;
using store::DeleteRule;
using store::EntityBuilder;

constexpr AttributeType kString = AttributeType::String;
constexpr AttributeType kBinary = AttributeType::Binary;
constexpr AttributeType kDate = AttributeType::Date;
constexpr AttributeType kBool = AttributeType::Boolean;
constexpr AttributeType kInt16 = AttributeType::Integer16;
constexpr AttributeType kInt32 = AttributeType::Integer32;
constexpr AttributeType kFloat = AttributeType::Float;
constexpr AttributeType kDouble = AttributeType::Double;

// How object fetches treat a value: read with the row, or left unread until asked for.
enum class Reading {
    // The default of `Attribute::reading`, so a table row of just a name and a type gets it.
    WithRow,
    Large,     // large binary values (PDF bytes, pictures, audio), stored in the last columns
    OnDemand,  // values few readers look at, such as the community counters of a note
};

// One row of the tables passed to `add`. It has no member for an index or a default value;
// attributes that need one are declared directly on the entity builder.
struct Attribute {
    const char *name;
    AttributeType type;
    Reading reading = Reading::WithRow;
};

constexpr Reading kLarge = Reading::Large;
constexpr Reading kOnDemand = Reading::OnDemand;

// Converts byte by byte as Latin-1, so the names in the tables have to stay within that character
// set; UTF-8 text beyond ASCII would come out as other characters.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Declares the rows in the order given. The row {"coverpdf", kBinary, kLarge} becomes
// `attribute("coverpdf", Binary)` followed by `allowsExternalStorage()`, while {"name", kString}
// is the first call alone. The modifier has to follow its own attribute at once, or it would land
// on another one.
void add(EntityBuilder &entity, std::initializer_list<Attribute> attributes)
{
    for (const Attribute &attribute : attributes) {
        entity.attribute(s(attribute.name), attribute.type);
        if (attribute.reading == Reading::Large)
            entity.allowsExternalStorage();
        else if (attribute.reading == Reading::OnDemand)
            entity.readOnDemand();
    }
}

// The attributes every synced entity shares.
EntityBuilder &coreObject(store::ModelBuilder &builder, const char *name)
{
    // The returned reference lets the caller add its own attributes after the shared ones. Callers
    // also keep it while they ask the builder for further entities, as `declareAnnotations` does
    // with `annotation`.
    EntityBuilder &entity = builder.entity(s(name));
    // `indexed()` belongs to `recordName`, the attribute before it. The save planner reads
    // `ownername` to choose the upload database; an object without a value there goes to neither.
    entity.attribute(s("added"), kDate)
        .attribute(s("lastUpdate"), kDate)
        .attribute(s("recordName"), kString)
        .indexed()
        .attribute(s("recordID"), kBinary)
        .attribute(s("ownername"), kString);
    return entity;
}

// A child's `parent` and its container's to-many side. Inside a document the container's deletion
// takes its children with it; in the library tree it only detaches them.
void parentOf(store::ModelBuilder &builder, const char *child, const char *container, const char *toMany,
              DeleteRule rule)
{
    // Each side names the other as its inverse. For "Note", "FolderGroup" and "notes" this gives
    // `Note.parent` pointing to one group and `FolderGroup.notes` pointing back to many notes. The
    // delete rule sits on the container's side, so it says what happens to the children when the
    // container goes, not the reverse.
    builder.entity(s(child)).toOne(s("parent"), s(container), s(toMany));
    builder.entity(s(container)).toMany(s(toMany), s(child), s("parent"), rule);
}

void declareLibrary(store::ModelBuilder &builder)
{
    EntityBuilder &folder = coreObject(builder, "Folder");
    add(folder, {{"name", kString}, {"order", kDouble}});
    // Declared outside the tables because it needs an index, which a table row cannot express.
    folder.attribute(s("parenttag"), kString).indexed();
    add(folder, {{"icon_name", kString}, {"icon_type", kInt32}, {"icon_color", kInt32}});

    EntityBuilder &folderGroup = coreObject(builder, "FolderGroup");
    add(folderGroup, {{"snfirstname", kString},
                      {"snlastname", kString},
                      {"snemail", kString},
                      {"snusername", kString},
                      {"snbio", kString},
                      {"snstatus", kInt32},
                      {"snfollowerscount", kInt32},
                      {"snfollowingscount", kInt32},
                      {"snnotescount", kInt32},
                      {"snispublic", kBool},
                      {"snphoto", kBinary}});

    EntityBuilder &note = coreObject(builder, "Note");
    // Fetching a list of notes reads names, order and flags with the row, but leaves `coverpdf`
    // and the on-demand values until someone asks for them. A value that a list of notes shows for
    // each row should not be marked on demand, or it would cost a further read per note.
    add(note, {{"name", kString},
               {"order", kDouble},
               {"orgpath", kString, kOnDemand},
               {"pdftoken", kString},
               {"coverpdf", kBinary, kLarge},
               {"coverIndex", kInt32},
               {"isNotebook", kBool},
               {"locked", kBool},
               {"allowsFormFieldEntry", kBool},
               {"deletedDate", kDate},
               {"deletedFolderID", kString}});
    note.attribute(s("parenttag"), kString).indexed();
    add(note, {{"cvWidth", kFloat},
               {"watermarkAll", kString, kOnDemand},
               {"watermarkPages", kString, kOnDemand},
               {"snnotename", kString, kOnDemand},
               {"sndescription", kString, kOnDemand},
               {"snoriginaluser", kString, kOnDemand},
               {"snoriginalrecordname", kString, kOnDemand},
               {"snpagescount", kInt32, kOnDemand},
               {"snlikescount", kInt32, kOnDemand},
               {"sncommentscount", kInt32, kOnDemand},
               {"sndownloadcount", kInt32, kOnDemand},
               {"sniseditorchoice", kBool, kOnDemand},
               {"snstatus", kInt32, kOnDemand}});

    // A folder's contents sit in folder groups; groups hold folders and notes.
    builder.entity(s("FolderGroup")).toOne(s("parent"), s("Folder"), s("foldergroups"));
    // Folders and groups contain each other in turn: a folder holds groups, and a group holds
    // folders. No fixed order of the two entities can therefore put parents first, which is why
    // the save planner orders them by their actual parents.
    builder.entity(s("Folder")).toMany(s("foldergroups"), s("FolderGroup"), s("parent"), DeleteRule::Nullify);
    // With `Nullify` on folders and notes, deleting a group leaves its contents in the store with
    // an empty `parent`. Code that wants them gone has to delete them itself.
    parentOf(builder, "Folder", "FolderGroup", "folders", DeleteRule::Nullify);
    parentOf(builder, "Note", "FolderGroup", "notes", DeleteRule::Nullify);

    // The two map entities are made without `coreObject`, so they have no record ID, owner or time
    // stamp. The index is on the key side, `folderid` and `childtag`; a search by the other column
    // has no index to use.
    EntityBuilder &folderNameMap = builder.entity(s("FolderNameMap"));
    folderNameMap.attribute(s("folderid"), kString).indexed().attribute(s("foldername"), kString);
    EntityBuilder &parentTagMap = builder.entity(s("ParentTagMap"));
    parentTagMap.attribute(s("childtag"), kString).indexed().attribute(s("parenttag"), kString);
}

// Builds the chain from `Note` through `AnnotationGroup` and `Annotation` to `Comment`, with
// `Cascade` at each step. Deleting a note with 2 groups of 3 annotations each deletes 2 groups, 6
// annotations and their comments.
void declareAnnotations(store::ModelBuilder &builder)
{
    EntityBuilder &group = coreObject(builder, "AnnotationGroup");
    // The default applies to `isFlashCard` alone. `isGroup` and the attributes below have none, so
    // a reader has to expect them unset.
    group.attribute(s("isGroup"), kBool).attribute(s("isFlashCard"), kBool).defaultValue(false);
    add(group, {{"isCovering", kBool},
                {"isCoveringHidden", kBool},
                {"coveringObjectID", kString},
                {"isFrontShowing", kBool},
                {"isCovered", kBool},
                {"isCoveredHidden", kBool},
                {"isInline", kBool},
                {"frontStickyColor", kString},
                {"backStickyColor", kString},
                {"frontTextData", kBinary},
                {"backTextData", kBinary},
                {"boundx1", kFloat},
                {"boundy1", kFloat},
                {"boundw", kFloat},
                {"boundh", kFloat},
                {"order", kDouble},
                {"index", kDouble}});
    parentOf(builder, "AnnotationGroup", "Note", "annotationgroups", DeleteRule::Cascade);

    EntityBuilder &annotation = coreObject(builder, "Annotation");
    // `image` is the one value of an annotation marked as large. The other binary values, such as
    // `drawpoints` and `thumbimage`, come with each row fetched, so their size adds to the cost of
    // reading a page.
    add(annotation, {{"boundx1", kFloat},
                     {"boundy1", kFloat},
                     {"boundw", kFloat},
                     {"boundh", kFloat},
                     {"rotateAngle", kFloat},
                     {"scalex", kFloat},
                     {"scaley", kFloat},
                     {"type", kString},
                     {"order", kDouble},
                     {"isInline", kBool},
                     {"isCovered", kBool},
                     {"isCoveredHidden", kBool},
                     {"isFrontOrBack", kBool},
                     {"color", kString},
                     {"overlaycolor", kString},
                     {"linewidth", kFloat},
                     {"linetype", kInt32},
                     {"opacity", kFloat},
                     {"fontName", kString},
                     {"fontSize", kFloat},
                     {"alignment", kInt32},
                     {"hasUnderline", kBool},
                     {"shouldFlatten", kBool},
                     {"contents", kBinary},
                     {"drawpoints", kBinary},
                     {"drawpaths", kBinary},
                     {"drawingtimestamps", kBinary},
                     {"drawispencil", kBool},
                     {"drawbrushname", kString},
                     {"image", kBinary, kLarge},
                     {"thumbimage", kBinary},
                     {"imagetoken", kString},
                     {"imagetilecolumncount", kInt32},
                     {"imagetilerowcount", kInt32},
                     {"imagewidth", kFloat},
                     {"imageheight", kFloat},
                     {"imagefilesize", kFloat},
                     {"videoid", kString},
                     {"linkURL", kString},
                     {"linkPage", kInt32},
                     {"linkPoint", kString},
                     {"actionType", kString},
                     {"pdfActionName", kInt32}});
    // These two are plain strings, not relationships, so no delete rule clears them when another
    // record goes. Each has its own index, since a search by one value cannot use the index on the
    // other.
    annotation.attribute(s("connector1recordname"), kString).indexed();
    annotation.attribute(s("connector2recordname"), kString).indexed();
    add(annotation, {{"connector1pt", kString},
                     {"connector2pt", kString},
                     {"caption", kString},
                     {"boxStyle", kInt32},
                     {"capitalized", kBool},
                     {"widgetFieldType", kString},
                     {"widgetControlType", kInt32},
                     {"fieldName", kString},
                     {"widgetStringValue", kString},
                     {"widgetDefaultStringValue", kString},
                     {"isMultiline", kBool},
                     {"choices", kString},
                     {"values", kString},
                     {"isListChoice", kBool},
                     {"isPasswordField", kBool},
                     {"allowsToggleToOff", kBool},
                     {"radiosInUnison", kBool},
                     {"isReadOnly", kBool},
                     {"buttonWidgetState", kInt32},
                     {"buttonWidgetStateString", kString},
                     {"maximumLength", kInt32},
                     {"hasComb", kBool},
                     {"locationOfText", kInt32},
                     {"includeText", kBool},
                     {"pdfAnnotData", kBinary}});
    // Declares the `parent` relationship that both indexes below name, so it stays ahead of them.
    parentOf(builder, "Annotation", "AnnotationGroup", "annotations", DeleteRule::Cascade);
    // The annotations of a page band: by group, then by the top edge.
    annotation.index({s("parent"), s("boundy1")});
    // The annotations of one kind in a group (the page text's markup of a note of many strokes reads only
    // its few rows).
    annotation.index({s("parent"), s("type")});

    EntityBuilder &comment = coreObject(builder, "Comment");
    add(comment, {{"time", kInt32}, {"comment", kString}});
    parentOf(builder, "Comment", "Annotation", "comments", DeleteRule::Cascade);
}

// Adds three branches below `Note`: PDF slices, history and recordings, each deleted with the
// note. `PDFSliceGroup` and `HistoryGroup` have no attributes beyond the shared ones and serve as
// containers.
void declareDocument(store::ModelBuilder &builder)
{
    coreObject(builder, "PDFSliceGroup");
    parentOf(builder, "PDFSliceGroup", "Note", "pdfgroups", DeleteRule::Cascade);
    EntityBuilder &slice = coreObject(builder, "PDFSlice");
    // `data` is left unread by a fetch, so `pagecount` and `order` can be had for a whole document
    // without loading the PDF bytes.
    add(slice, {{"data", kBinary, kLarge}, {"pagecount", kInt32}, {"order", kDouble}});
    parentOf(builder, "PDFSlice", "PDFSliceGroup", "pdfs", DeleteRule::Cascade);

    coreObject(builder, "HistoryGroup");
    parentOf(builder, "HistoryGroup", "Note", "historygroups", DeleteRule::Cascade);
    EntityBuilder &history = coreObject(builder, "History");
    add(history, {{"actions", kString},
                  {"recordnames", kString},
                  {"keys", kString},
                  {"prevdatas", kBinary},
                  {"curdatas", kBinary},
                  {"scrollpos", kString},
                  {"zoomscale", kFloat},
                  {"scrollpageidx", kInt32}});
    parentOf(builder, "History", "HistoryGroup", "histories", DeleteRule::Cascade);
    // A note's history in time order: by group, then by time stamp. With the action as well, the newest
    // rows of a note (the undo and redo targets) are read from the index alone.
    history.index({s("parent"), s("added")});
    // The column order matters: within one `parent` the entries are sorted by `added`, so the
    // newest rows are at one end and need no sorting. With `actions` placed before `added`, the
    // rows would be grouped by action instead.
    history.index({s("parent"), s("added"), s("actions")});

    EntityBuilder &recording = coreObject(builder, "Recording");
    // As with the slices, the `audio` bytes stay unread until asked for, while the two dates come
    // with the row.
    add(recording, {{"startdate", kDate},
                    {"enddate", kDate},
                    {"audio", kBinary, kLarge},
                    {"updatedannots", kBinary},
                    {"updateddata", kBinary}});
    parentOf(builder, "Recording", "Note", "recordings", DeleteRule::Cascade);
}

// Builds the deepest branch below `Note`: block, column, paragraph group, paragraph. Each step
// cascades, so deleting a block removes its columns and everything in them.
void declareTextNotes(store::ModelBuilder &builder)
{
    EntityBuilder &block = coreObject(builder, "TBlock");
    // `order` is a double here as elsewhere in the model, so an item can be placed between 1.0 and
    // 2.0 as 1.5 without renumbering its neighbours.
    add(block, {{"order", kDouble}});
    parentOf(builder, "TBlock", "Note", "blocks", DeleteRule::Cascade);
    EntityBuilder &column = coreObject(builder, "TColumn");
    add(column, {{"widthPercent", kFloat}, {"order", kDouble}});
    parentOf(builder, "TColumn", "TBlock", "columns", DeleteRule::Cascade);
    coreObject(builder, "TParagraphGroup");
    parentOf(builder, "TParagraphGroup", "TColumn", "paragraphgroups", DeleteRule::Cascade);
    EntityBuilder &paragraph = coreObject(builder, "TParagraph");
    // `toggleType` and `paragraphType` are 16-bit here, so values above 32767 do not fit.
    // `FontStyle` declares its own `paragraphType` with 32 bits.
    add(paragraph, {{"textData", kBinary},
                    {"indentLevel", kInt32},
                    {"isExpanded", kBool},
                    {"toggleType", kInt16},
                    {"paragraphType", kInt16},
                    {"order", kDouble},
                    {"isCovered", kBool},
                    {"isCoveredHidden", kBool},
                    {"inlineObjectID", kString},
                    {"inlineboundx", kFloat},
                    {"inlineboundwidth", kFloat},
                    {"inlineboundheight", kFloat}});
    parentOf(builder, "TParagraph", "TParagraphGroup", "paragraphs", DeleteRule::Cascade);
}

// Presets have no `parent`, so nothing cascades into them and their store follows from the
// configurations alone. They carry the shared attributes, but the save planner's entity list does
// not name them: a changed preset is neither put in the upload plan nor sets `libraryChanged`.
void declarePresets(store::ModelBuilder &builder)
{
    EntityBuilder &color = coreObject(builder, "BrushColor");
    // `index` is a float here, but a 32-bit integer in `BrushStyle` and `FontStyle`.
    add(color, {{"red", kFloat},
                {"green", kFloat},
                {"blue", kFloat},
                {"alpha", kFloat},
                {"order", kDouble},
                {"index", kFloat}});

    // A new brush preset starts with these values (a fountain pen, clear ink, a yellow highlighter).
    EntityBuilder &brush = coreObject(builder, "BrushStyle");
    // Each `defaultValue` in these chains belongs to the attribute on the line before it.
    // Inserting an attribute between the two would hand the default to the new one.
    brush.attribute(s("name"), kString)
        .defaultValue(s("Fountain Pen"))
        .attribute(s("customname"), kString)
        .defaultValue(QString(""));
    for (const char *mode : {"sizeMode", "opacityMode", "firstDirectionMode", "goDirectionMode"})
        brush.attribute(s(mode), kInt32).defaultValue(0);
    // The default size of 10 is at the upper end of the range from 5 to 10. The `f` suffix keeps
    // each literal in the attribute's own type.
    brush.attribute(s("defaultBrushSize"), kFloat)
        .defaultValue(10.0f)
        .attribute(s("minBrushSize"), kFloat)
        .defaultValue(5.0f)
        .attribute(s("maxBrushSize"), kFloat)
        .defaultValue(10.0f)
        .attribute(s("forceSensitivity"), kFloat)
        .defaultValue(4.0f)
        .attribute(s("planeOpacity"), kFloat)
        .defaultValue(0.7f)
        .attribute(s("brushOpacity"), kFloat)
        .defaultValue(0.7f)
        .attribute(s("plusOpacity"), kFloat)
        .defaultValue(1.0f);
    for (const char *flag : {"bRound", "bNeedSmooth", "bUseCollased"})
        brush.attribute(s(flag), kBool).defaultValue(true);
    brush.attribute(s("shouldHighlightText"), kBool).defaultValue(false);
    // Alpha starts at 0 along with the colour, so setting just red, green and blue on a new preset
    // still leaves the ink fully transparent.
    for (const char *component : {"color_red", "color_green", "color_blue", "color_alpha"})
        brush.attribute(s(component), kFloat).defaultValue(0.0f);
    brush.attribute(s("isHighlighterIncluded"), kBool).defaultValue(false);
    // Red 1, green 1 and blue 0 with alpha 1 make an opaque yellow, but `isHighlighterIncluded`
    // starts as false. `index`, at the end of the chain, gets no default.
    brush.attribute(s("highlighterColor_red"), kFloat)
        .defaultValue(1.0f)
        .attribute(s("highlighterColor_green"), kFloat)
        .defaultValue(1.0f)
        .attribute(s("highlighterColor_blue"), kFloat)
        .defaultValue(0.0f)
        .attribute(s("highlighterColor_alpha"), kFloat)
        .defaultValue(1.0f)
        .attribute(s("highlighterSize"), kFloat)
        .defaultValue(20.0f)
        .attribute(s("highlighterOpacity"), kFloat)
        .defaultValue(1.0f)
        .attribute(s("connectorType"), kInt32)
        .defaultValue(0)
        .attribute(s("connectorEndType"), kInt32)
        .defaultValue(0)
        .attribute(s("splinePointsString"), kString)
        .defaultValue(QString(""))
        .attribute(s("index"), kInt32);

    EntityBuilder &font = coreObject(builder, "FontStyle");
    // Unlike a brush preset, a font preset has no defaults; whoever inserts one has to fill in the
    // values.
    add(font, {{"fontname", kString},
               {"isUnderline", kBool},
               {"isStrikethrough", kBool},
               {"fontcolor_red", kFloat},
               {"fontcolor_green", kFloat},
               {"fontcolor_blue", kFloat},
               {"fontcolor_alpha", kFloat},
               {"customname", kString},
               {"fontsize", kFloat},
               {"paragraphType", kInt32},
               {"index", kInt32}});

    EntityBuilder &stamp = coreObject(builder, "CustomStamp");
    // These four have the same names and types as in `Annotation`, so values can pass from a stamp
    // preset to an annotation without conversion.
    add(stamp, {{"boxStyle", kInt32}, {"capitalized", kBool}, {"caption", kString}, {"color", kString}});
}

void declareLocalEntities(store::ModelBuilder &builder)
{
    EntityBuilder &thumb = builder.entity(s("Thumb"));
    // `recordID` is a string here, while the synced entities and the tombstones store it as
    // binary, so the values cannot be compared directly.
    thumb.attribute(s("recordID"), kString).indexed().attribute(s("image"), kBinary);

    // A tombstone copies type, ID, owner and name into attributes of its own instead of pointing
    // at the object, so it stays readable once that object is gone. Its `recordID` holds the
    // archive that `prepareSave` unpacks to learn what to delete.
    EntityBuilder &tombstone = builder.entity(s("DeletedCloudKitObject"));
    tombstone.attribute(s("recordType"), kString)
        .attribute(s("recordID"), kBinary)
        .attribute(s("ownername"), kString)
        .attribute(s("recordName"), kString)
        .indexed();
}

// Holds the same fifteen names as `allEntityNames` in the save planner, though in another order;
// the order counts there, not here. A new document entity has to be added to both, since one
// missing there would be stored but never handed over for upload.
const QStringList &documentEntities()
{
    static const QStringList names = {
        s("FolderGroup"), s("Folder"),        s("Note"),     s("AnnotationGroup"), s("Annotation"),
        s("Comment"),     s("PDFSliceGroup"), s("PDFSlice"), s("HistoryGroup"),    s("History"),
        s("Recording"),   s("TBlock"),        s("TColumn"),  s("TParagraphGroup"), s("TParagraph")};
    return names;
}

}  // namespace

void declareSchema(store::ModelBuilder &builder)
{
    declareLibrary(builder);
    declareAnnotations(builder);
    declareDocument(builder);
    declareTextNotes(builder);
    declarePresets(builder);
    declareLocalEntities(builder);

    // An object without an assigned store goes to its parent's store, else to the first configuration
    // holding its entity: presets and maps land in "Cloud", palette colours, thumbnails and tombstones
    // in "Local".
    builder.configuration(s(kCloudConfiguration),
                          documentEntities() + QStringList{s("BrushStyle"), s("FontStyle"), s("CustomStamp"),
                                                           s("FolderNameMap"), s("ParentTagMap")});
    // Has to stay after "Cloud". Both configurations hold the document entities, and the first
    // match takes an object with neither parent nor assigned store, so a new top-level folder
    // lands in "Cloud". With the two calls swapped it would land in "Shared".
    builder.configuration(s(kSharedConfiguration), documentEntities());
    // These three entities appear in no other configuration, so their objects can go nowhere else.
    builder.configuration(s(kLocalConfiguration), {s("BrushColor"), s("DeletedCloudKitObject"), s("Thumb")});
}

// Builds a throwaway model to get the names, so the list follows the declarations without being
// kept by hand. Each call repeats the whole build, and an empty list means that the model could
// not be built.
QStringList schemaEntityNames()
{
    store::ModelBuilder builder;
    declareSchema(builder);
    auto model = builder.build();
    QStringList names;
    if (!model)
        return names;
    for (const auto &entity : model.value()->entities())
        names.append(entity->name());
    return names;
}

}  // namespace persistence
