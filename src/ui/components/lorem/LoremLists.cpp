/*
 * Holds the raw material of the placeholder generator as function-local static lists. A caller
 * gets a reference to the one list, and LoremGenerator::pick in turn returns a reference to an
 * element of it, which works because the list is const and outlives the call. An element is chosen
 * by its index, so the length and order of a list are part of what a seeded generator produces:
 * adding, removing or moving an entry changes the text for a given seed. An entry written several
 * times is drawn that many times as often.
 */
#include "ui/components/lorem/LoremLists.h"

namespace components {

namespace lorem {

// The entries are lower-case single words without spaces or punctuation, and the generator counts
// on that. sentence() upper-cases just the first letter of the whole text, and title() splits the
// joined words at spaces, so an entry holding a space would come out as two title words. An empty
// entry would also upset sentence(), which changes the first character in place.
const QStringList &words()
{
    // Repeated entries weight the draw: "voluptatem" stands here four times and so comes up four
    // times as often as "alias", which stands once. Removing the repeats would change both these
    // frequencies and the index range that every draw uses. The narrow literals are converted to
    // QString as UTF-8.
    static const QStringList list = {
        "alias", "consequatur", "aut", "perferendis", "sit", "voluptatem", "accusantium", "doloremque",
        "aperiam", "eaque", "ipsa", "quae", "ab", "illo", "inventore", "veritatis", "et", "quasi", "architecto",
        "beatae", "vitae", "dicta", "sunt", "explicabo", "aspernatur", "aut", "odit", "aut", "fugit", "sed",
        "quia", "consequuntur", "magni", "dolores", "eos", "qui", "ratione", "voluptatem", "sequi", "nesciunt",
        "neque", "dolorem", "ipsum", "quia", "dolor", "sit", "amet", "consectetur", "adipisci", "velit", "sed",
        "quia", "non", "numquam", "eius", "modi", "tempora", "incidunt", "ut", "labore", "et", "dolore",
        "magnam", "aliquam", "quaerat", "voluptatem", "ut", "enim", "ad", "minima", "veniam", "quis", "nostrum",
        "exercitationem", "ullam", "corporis", "nemo", "enim", "ipsam", "voluptatem", "quia", "voluptas", "sit",
        "suscipit", "laboriosam", "nisi", "ut", "aliquid", "ex", "ea", "commodi", "consequatur", "quis",
        "autem", "vel", "eum", "iure", "reprehenderit", "qui", "in", "ea", "voluptate", "velit", "esse", "quam",
        "nihil", "molestiae", "et", "iusto", "odio", "dignissimos", "ducimus", "qui", "blanditiis",
        "praesentium", "laudantium", "totam", "rem", "voluptatum", "deleniti", "atque", "corrupti", "quos",
        "dolores", "et", "quas", "molestias", "excepturi", "sint", "occaecati", "cupiditate", "non",
        "provident", "sed", "ut", "perspiciatis", "unde", "omnis", "iste", "natus", "error", "similique",
        "sunt", "in", "culpa", "qui", "officia", "deserunt", "mollitia", "animi", "id", "est", "laborum", "et",
        "dolorum", "fuga", "et", "harum", "quidem", "rerum", "facilis", "est", "et", "expedita", "distinctio",
        "nam", "libero", "tempore", "cum", "soluta", "nobis", "est", "eligendi", "optio", "cumque", "nihil",
        "impedit", "quo", "porro", "quisquam", "est", "qui", "minus", "id", "quod", "maxime", "placeat",
        "facere", "possimus", "omnis", "voluptas", "assumenda", "est", "omnis", "dolor", "repellendus",
        "temporibus", "autem", "quibusdam", "et", "aut", "consequatur", "vel", "illum", "qui", "dolorem", "eum",
        "fugiat", "quo", "voluptas", "nulla", "pariatur", "at", "vero", "eos", "et", "accusamus", "officiis",
        "debitis", "aut", "rerum", "necessitatibus", "saepe", "eveniet", "ut", "et", "voluptates",
        "repudiandae", "sint", "et", "molestiae", "non", "recusandae", "itaque", "earum", "rerum", "hic",
        "tenetur", "a", "sapiente", "delectus", "ut", "aut", "reiciendis", "voluptatibus", "maiores",
        "doloribus", "asperiores", "repellat",
    };
    return list;
}

// Two entries are written entirely in lower case, and two names appear twice, so draws are not uniform
// over the distinct names.
const QStringList &firstNames()
{
    // The lower-case entries are "ann" and "mae"; firstName() and name() return them as written,
    // while in email() the case makes no difference because the whole address is lowered. The
    // names that stand twice are "Emma" and "Liam", each with its second copy at the very end.
    // Dropping those copies would move no other entry, but it would shorten the list and so still
    // change what a seed gives.
    static const QStringList list = {
        "Aaliyah", "Aaron", "Abigail", "Adam", "Adrian", "Aiden", "Alan", "Albert", "Alexander", "Alexis",
        "Alice", "Allison", "Amanda", "Amber", "Amelia", "Amy", "Andrea", "Andrew", "Angela", "Anna", "Anthony",
        "Arthur", "Ashley", "Audrey", "Austin", "Ava", "Barbara", "Benjamin", "Beth", "Betty", "Beverly",
        "Billy", "Blake", "Bobby", "Brandon", "Brenda", "Brian", "Brittany", "Bruce", "Bryan", "Caleb",
        "Cameron", "Carl", "Carlos", "Carol", "Caroline", "Catherine", "Charles", "Charlotte", "Chelsea",
        "Cheryl", "Chloe", "Christian", "Christina", "Christine", "Christopher", "Claire", "Cody", "Colin",
        "Connor", "Cynthia", "Daniel", "Danielle", "David", "Deborah", "Denise", "Dennis", "Diana", "Diane",
        "Donald", "Donna", "Dorothy", "Douglas", "Dylan", "Edward", "Eleanor", "Elijah", "Elizabeth", "Ella",
        "Emily", "Emma", "Eric", "Ethan", "Eugene", "Evelyn", "Frances", "Frank", "Gabriel", "Gary", "George",
        "Gerald", "Gloria", "Grace", "Gregory", "Hannah", "Harold", "Harper", "Harry", "Heather", "Helen",
        "Henry", "Isaac", "Isabella", "Jack", "Jacob", "Jacqueline", "James", "Janet", "Janice", "Jason",
        "Jean", "Jeffrey", "Jennifer", "Jeremy", "Jerry", "Jesse", "Jessica", "Joan", "Joe", "John", "Johnny",
        "Jonathan", "Jordan", "Jose", "Joseph", "Joshua", "Joyce", "Juan", "Judith", "Judy", "Julia", "Julie",
        "Justin", "Karen", "Katherine", "Kathleen", "Kayla", "Keith", "Kelly", "Kenneth", "Kevin", "Kimberly",
        "Kyle", "Larry", "Laura", "Lauren", "Lawrence", "Leah", "Liam", "Lily", "Linda", "Logan", "Lucas",
        "Madison", "Margaret", "Maria", "Marie", "Marilyn", "Mark", "Martha", "Mason", "Matthew", "Megan",
        "Melissa", "Mia", "Michael", "Michelle", "Natalie", "Nathan", "Nicholas", "Nicole", "Noah", "Oliver",
        "Olivia", "Pamela", "Patricia", "Patrick", "Paul", "Peter", "Philip", "Rachel", "Ralph", "Randy",
        "Raymond", "Rebecca", "Richard", "Robert", "Roger", "Ronald", "Rose", "Roy", "Russell", "Ruth", "Ryan",
        "Samantha", "Samuel", "Sandra", "Sara", "Scott", "Sean", "Sharon", "Shirley", "Sophia", "Stephanie",
        "Stephen", "Steven", "Susan", "Teresa", "Terry", "Theresa", "Thomas", "Timothy", "Tyler", "Victoria",
        "Vincent", "Virginia", "Walter", "Wayne", "William", "Willie", "Zachary", "Zoe", "Abel", "Bella",
        "Clara", "Dean", "Eli", "Felix", "Gina", "Hugo", "Ivy", "Jade", "Kurt", "Leo", "Maya", "Nina", "Omar",
        "Paige", "Quinn", "Rita", "Seth", "Tara", "Uma", "Vera", "Wade", "Xena", "Yara", "ann", "mae", "Emma",
        "Liam",
    };
    return list;
}

// The list ends with a second copy of its own beginning: the 42 names from "Smith" to "Adams"
// follow "Hart" again in the same order. Each of them is therefore twice as likely as a name that
// stands once, such as "Nelson". Near-identical spellings, such as "Gonzalez" and "Gonzales" or
// "Vasquez" and "Vazquez", are separate entries and not repeats.
const QStringList &lastNames()
{
    // Capitals inside a name, as in "McDonald", survive in lastName() and name(), since neither
    // changes the case; email() lowers them.
    static const QStringList list = {
        "Smith", "Johnson", "Williams", "Brown", "Jones", "Garcia", "Miller", "Davis", "Rodriguez", "Martinez",
        "Hernandez", "Lopez", "Gonzalez", "Wilson", "Anderson", "Thomas", "Taylor", "Moore", "Jackson",
        "Martin", "Lee", "Perez", "Thompson", "White", "Harris", "Sanchez", "Clark", "Ramirez", "Lewis",
        "Robinson", "Walker", "Young", "Allen", "King", "Wright", "Scott", "Torres", "Nguyen", "Hill", "Flores",
        "Green", "Adams", "Nelson", "Baker", "Hall", "Rivera", "Campbell", "Mitchell", "Carter", "Roberts",
        "Gomez", "Phillips", "Evans", "Turner", "Diaz", "Parker", "Cruz", "Edwards", "Collins", "Reyes",
        "Stewart", "Morris", "Morales", "Murphy", "Cook", "Rogers", "Gutierrez", "Ortiz", "Morgan", "Cooper",
        "Peterson", "Bailey", "Reed", "Kelly", "Howard", "Ramos", "Kim", "Cox", "Ward", "Richardson", "Watson",
        "Brooks", "Chavez", "Wood", "James", "Bennett", "Gray", "Mendoza", "Ruiz", "Hughes", "Price", "Alvarez",
        "Castillo", "Sanders", "Patel", "Myers", "Long", "Ross", "Foster", "Jimenez", "Powell", "Jenkins",
        "Perry", "Russell", "Sullivan", "Bell", "Coleman", "Butler", "Henderson", "Barnes", "Gonzales",
        "Fisher", "Vasquez", "Simmons", "Romero", "Jordan", "Patterson", "Alexander", "Hamilton", "Graham",
        "Reynolds", "Griffin", "Wallace", "Moreno", "West", "Cole", "Hayes", "Bryant", "Herrera", "Gibson",
        "Ellis", "Tran", "Medina", "Aguilar", "Stevens", "Murray", "Ford", "Castro", "Marshall", "Owens",
        "Harrison", "Fernandez", "McDonald", "Woods", "Washington", "Kennedy", "Wells", "Vargas", "Henry",
        "Chen", "Freeman", "Webb", "Tucker", "Guzman", "Burns", "Crawford", "Olson", "Simpson", "Porter",
        "Hunter", "Gordon", "Mendez", "Silva", "Shaw", "Snyder", "Mason", "Dixon", "Munoz", "Hunt", "Hicks",
        "Holmes", "Palmer", "Wagner", "Black", "Robertson", "Boyd", "Rose", "Stone", "Salazar", "Fox", "Warren",
        "Mills", "Meyer", "Rice", "Schmidt", "Garza", "Daniels", "Ferguson", "Nichols", "Stephens", "Soto",
        "Weaver", "Ryan", "Gardner", "Payne", "Grant", "Dunn", "Kelley", "Spencer", "Hawkins", "Arnold",
        "Pierce", "Vazquez", "Hansen", "Peters", "Santos", "Hart", "Smith", "Johnson", "Williams", "Brown",
        "Jones", "Garcia", "Miller", "Davis", "Rodriguez", "Martinez", "Hernandez", "Lopez", "Gonzalez",
        "Wilson", "Anderson", "Thomas", "Taylor", "Moore", "Jackson", "Martin", "Lee", "Perez", "Thompson",
        "White", "Harris", "Sanchez", "Clark", "Ramirez", "Lewis", "Robinson", "Walker", "Young", "Allen",
        "King", "Wright", "Scott", "Torres", "Nguyen", "Hill", "Flores", "Green", "Adams",
    };
    return list;
}

// Bare domains, without the "@", which email() puts in front. The ten entries are distinct, so
// each is drawn once in ten times on average.
const QStringList &emailDomains()
{
    static const QStringList list = {
        "gmail.com", "yahoo.com", "hotmail.com", "outlook.com", "aol.com",
        "icloud.com", "mail.com", "protonmail.com", "gmx.com", "zoho.com",
    };
    return list;
}

// What email() puts between the first and the last name. With "-" the names Ivy and Fox become
// ivy-fox in front of the "@". Each entry is equally likely, and email() draws the delimiter
// before the names, although it stands between them in the result.
const QStringList &emailDelimiters()
{
    static const QStringList list = {"", ".", "-", "_"};
    return list;
}

// Scheme names alone: url() adds the "://" itself, so an entry that already held it would double
// the separator. Each of the two is drawn half the time.
const QStringList &webSchemes()
{
    static const QStringList list = {"http", "https"};
    return list;
}

// Host names without scheme, path or closing slash, since url() appends the entry unchanged after
// the "://". The 27 entries are distinct, "wordpress.org" and "wordpress.com" counting as two, so
// with the two schemes there are 54 possible addresses, all equally likely. The scheme and the
// host are drawn independently.
const QStringList &webDomains()
{
    static const QStringList list = {
        "twitter.com",   "google.com",    "youtube.com",   "wordpress.org",  "adobe.com",     "blogspot.com",
        "godaddy.com",   "wikipedia.org", "wordpress.com", "yahoo.com",      "linkedin.com",  "amazon.com",
        "flickr.com",    "w3.org",        "apple.com",     "myspace.com",    "tumblr.com",    "digg.com",
        "microsoft.com", "vimeo.com",     "pinterest.com", "qq.com",         "stumbleupon.com", "youtu.be",
        "addthis.com",   "miibeian.gov.cn", "delicious.com",
    };
    return list;
}

}  // namespace lorem

}  // namespace components
